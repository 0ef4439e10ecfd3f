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

/** Title, artist and album are cut to this many characters (code points), as the native reader cuts them. */
export const TAG_TEXT_LIMIT = 4096;

const str = (value: unknown) => (typeof value === 'string' ? value : '');

/** A tag's text, cut to the limit: the file chooses it, and a title of megabytes holds up every view. */
export function tagText(value: unknown): string {
  const text = str(value);
  if (text.length <= TAG_TEXT_LIMIT) return text;
  let end = 0;
  let count = 0;
  for (const ch of text) {
    if (count++ === TAG_TEXT_LIMIT) break;
    end += ch.length;
  }
  return text.slice(0, end);
}

/** Reads the tags; rejects when the reader cannot be loaded or the file cannot be parsed. */
export async function readTags(file: Blob): Promise<FileTags> {
  const { parseBlob } = await loadReader();
  const { common, format } = await parseBlob(file, { duration: false, skipPostHeaders: true });
  const first = common.picture?.[0];
  return {
    title: tagText(common.title),
    artist: tagText(common.artist),
    album: tagText(common.album),
    duration: typeof format.duration === 'number' && Number.isFinite(format.duration) ? format.duration : 0,
    ...(first
      ? { picture: { data: new Uint8Array(first.data), format: str(first.format) || 'image/jpeg' } }
      : {}),
  };
}
