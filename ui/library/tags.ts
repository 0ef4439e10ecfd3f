// Tags of files the page imports itself, read by music-metadata-browser, loaded at the first read.

export interface FileTags {
  title: string;
  artist: string;
  album: string;
  /** Seconds, from the container's header; 0 when it gives none. */
  duration: number;
  picture?: { data: Uint8Array; format: string };
}

type Reader = typeof import('music-metadata-browser');

let reader: Promise<Reader> | undefined;

function loadReader(): Promise<Reader> {
  reader ??= (async () => {
    // The reader expects Node's Buffer as a global.
    const { Buffer } = await import('buffer');
    const g = globalThis as { Buffer?: unknown };
    g.Buffer ??= Buffer;
    return import('music-metadata-browser');
  })().catch((error: unknown) => {
    reader = undefined; // the next import tries to load it again
    throw error;
  });
  return reader;
}

const str = (value: unknown) => (typeof value === 'string' ? value : '');

/** Reads the tags; rejects when the reader cannot be loaded or the file cannot be parsed. */
export async function readTags(file: Blob): Promise<FileTags> {
  const { parseBlob } = await loadReader();
  const { common, format } = await parseBlob(file, { duration: false, skipPostHeaders: true });
  const first = common.picture?.[0];
  return {
    title: str(common.title),
    artist: str(common.artist),
    album: str(common.album),
    duration: typeof format.duration === 'number' && Number.isFinite(format.duration) ? format.duration : 0,
    ...(first
      ? { picture: { data: new Uint8Array(first.data), format: str(first.format) || 'image/jpeg' } }
      : {}),
  };
}
