import type { StateHost } from '../store/persist';

// The interface's door to the native side: the program's own commands (audio reads, the library, the
// exit) go through here alone. Outside the desktop shell every operation falls back, so the page still
// runs in an ordinary browser.
import { errorText } from '../components/utils';

/**
 * True when the page runs inside the desktop shell, which puts its bridge object on the window: the one
 * test of it for the whole interface.
 */
export function isNativeRuntime(): boolean {
  return (globalThis as Record<symbol, unknown>)[Symbol.for('shell.bridge')] !== undefined;
}

export interface NativeBridge {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: (event: { payload: T }) => void): Promise<() => void>;
}

/** A record of the native scan and tag commands, with the two members the library reads added. */
export interface AudioFileRecord {
  path: string;
  name: string;
  size: number;
  format: string;
  duration_sec: number;
  title: string;
  artist: string;
  album: string;
  bitrate: number;
  sample_rate: number;
  cover_art: string | null;
  durationSec: number;
  coverArt: string | null;
}

type NativeRecord = Omit<AudioFileRecord, 'durationSec' | 'coverArt'>;

let loaded: NativeBridge | null | undefined;
let loading: Promise<NativeBridge | null> | undefined;

async function loadBridge(): Promise<NativeBridge | null> {
  if (!isNativeRuntime()) return null;
  try {
    const core = await import('@shell/core');
    const events = await import('@shell/event');
    return {
      invoke: (command, args) => core.invoke(command, args),
      listen: (event, handler) => events.listen(event, (e) => handler({ payload: e.payload as never })),
    };
  } catch (error) {
    console.warn('The desktop shell is not available; running without native services:', error);
    return null;
  }
}

/** The shell's command call and event listener, loaded once; null outside the shell or when they fail to load. */
export function getNativeBridge(): Promise<NativeBridge | null> {
  if (loaded !== undefined) return Promise.resolve(loaded);
  loading ??= loadBridge().then((bridge) => (loaded = bridge));
  return loading;
}

/**
 * The stored copy's extension: what follows the last "." of the name's last path component (the whole
 * component without a dot), "wav" when that is empty. A name from an archive may hold "/" or "..": only
 * its last component counts, so it can never steer where the copy is written.
 */
export function storedExtension(name: string): string {
  const base = name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
  const ext = base.slice(base.lastIndexOf('.') + 1);
  return ext === '' ? 'wav' : ext;
}

export function storedFileName(name: string, now = Date.now(), random = Math.random()): string {
  return `media_${now}_${random.toString(36).slice(2, 8)}.${storedExtension(name)}`;
}

/** Where a user audio file is kept; `error` says why the copy failed, and `url` then lasts while the page is open. */
export interface StoredAudio {
  url: string;
  error?: string;
}

/** A copy is written in pieces of this size, so the page never holds a large file whole. */
export const COPY_PIECE_BYTES = 8 * 1024 * 1024;

/** Hands `file` to `write` piece by piece in order: the first piece replaces, each later one appends. */
export async function writeInPieces(
  file: Blob,
  write: (piece: Uint8Array, append: boolean) => Promise<void>,
  pieceBytes = COPY_PIECE_BYTES,
): Promise<void> {
  let offset = 0;
  do {
    const end = Math.min(file.size, offset + pieceBytes);
    await write(new Uint8Array(await file.slice(offset, end).arrayBuffer()), offset > 0);
    offset = end;
  } while (offset < file.size);
}

/**
 * Copies a user audio file into the application data folder, in pieces, and answers its asset URL; outside
 * the shell a blob URL that lasts while the page is open. When the copy cannot be made, that blob URL and
 * why (a copy cut short is removed). Never rejects.
 */
export async function storeUserAudio(file: File, pieceBytes = COPY_PIECE_BYTES): Promise<StoredAudio> {
  if (!isNativeRuntime()) return { url: URL.createObjectURL(file) };
  let partial: { path: string; remove(path: string): Promise<void> } | undefined;
  try {
    const [{ appDataDir, join }, { mkdir, remove, writeFile }, { convertFileSrc }] = await Promise.all([
      import('@shell/path'),
      import('@shell/fs'),
      import('@shell/core'),
    ]);
    const folder = await join(await appDataDir(), 'user_media');
    // A folder that cannot be made shows up as a failed write below.
    await mkdir(folder, { recursive: true }).catch(() => {});
    const path = await join(folder, storedFileName(file.name));
    await writeInPieces(
      file,
      async (piece, append) => {
        await writeFile(path, piece, append ? { append: true } : {});
        partial = { path, remove };
      },
      pieceBytes,
    );
    return { url: convertFileSrc(path) };
  } catch (error) {
    console.error('Failed to persist user audio, falling back to blob:', error);
    if (partial) await partial.remove(partial.path).catch(() => {});
    return { url: URL.createObjectURL(file), error: errorText(error) };
  }
}

/** The URL of `storeUserAudio` alone. */
export async function persistUserAudio(file: File): Promise<string> {
  return (await storeUserAudio(file)).url;
}

const withLibraryMembers = (record: NativeRecord): AudioFileRecord => ({
  ...record,
  durationSec: record.duration_sec,
  coverArt: record.cover_art,
});

/** The audio files at a path (a file or a folder walked natively); an empty list outside the shell. */
export async function scanAudioFolder(path: string): Promise<AudioFileRecord[]> {
  const bridge = await getNativeBridge();
  if (!bridge) return [];
  const records = await bridge.invoke<NativeRecord[]>('scan_audio_folder', { path });
  return records.map(withLibraryMembers);
}

/** The tags and properties of one file; rejects outside the shell and with the command's error text. */
export async function getAudioMetadata(path: string): Promise<AudioFileRecord> {
  const bridge = await getNativeBridge();
  if (!bridge) throw new Error('Reading audio tags needs the desktop shell, which is not available');
  return withLibraryMembers(await bridge.invoke<NativeRecord>('get_audio_metadata', { path }));
}

async function command<T>(name: string, args?: Record<string, unknown>): Promise<T> {
  const bridge = await getNativeBridge();
  if (!bridge) throw new Error(`"${name}" needs the desktop shell, which is not available`);
  return bridge.invoke<T>(name, args);
}

/** The bytes of a local file as the shell answers them (a byte view); rejects with the command's error. */
export function readAudioFile(path: string): Promise<unknown> {
  return command('read_audio_file', { path });
}

/** The size in bytes of a local audio file; rejects with the command's error (a folder, over 2 GiB). */
export function audioFileSize(path: string): Promise<number> {
  return command('audio_file_size', { path });
}

/** Up to `length` bytes (at most 16 MiB) of a local file from `offset`, as a byte view; fewer at its end. */
export function readAudioFileRange(path: string, offset: number, length: number): Promise<unknown> {
  return command('read_audio_file_range', { path, offset, length });
}

/** Ends the program at once; no answer comes back. */
export function forceExit(): Promise<void> {
  return command('force_exit');
}

/** Which of `names` the machine has fonts for; null outside the shell, where nothing is asked. */
export function fontHost(): ((names: string[]) => Promise<string[]>) | null {
  if (!isNativeRuntime()) return null;
  return (names) => command('installed_font_families', { names });
}

/** The shell's stored-state module, or null outside the shell. */
export function stateHost(): StateHost | null {
  if (!isNativeRuntime()) return null;
  return {
    load: () => command('plugin:state|load'),
    async write(values) {
      // Each value travels as bytes beside the call, so the window's thread never parses it again.
      const args: Record<string, unknown> = { keys: values.map(([key]) => key) };
      const encoder = new TextEncoder();
      values.forEach(([, text], i) => (args[`v${i}`] = encoder.encode(text)));
      await command('plugin:state|write', args);
    },
    clear: async () => void (await command('plugin:state|clear')),
    setAside: (key) => command('plugin:state|set_aside', { key }),
  };
}

/**
 * Hands a picture read from a file's tags to the host, which keeps each distinct picture once as a file
 * in the data folder: answers that file's asset address, or null for bytes that are not a picture (or one
 * over 16 MB). Rejects outside the shell.
 */
export function saveCoverArt(bytes: Uint8Array, mime: string): Promise<string | null> {
  return command('save_cover_art', { mime, data: bytes });
}
