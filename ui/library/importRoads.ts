// The three ways tracks come into the library. Each road adds its batch with one `addTracks`, in file
// order, after the last file; what a road touches is handed in, so each is tested with fakes.
import type { AudioFileRecord } from '../app/bridge';
import { fsTrackId, trackColor, userTrackId, type LibraryTrack } from '../store/library';
import { isAudioFile } from '../components/utils';
import type { FileTags } from './tags';
import { text } from './libraryList';

export const AUDIO_EXTENSIONS = ['mp3', 'wav', 'flac', 'ogg', 'aac', 'm4a'];

/**
 * Above this size the page never holds a file whole: no decode (the length comes from the tag reader's
 * header); the copy into the data folder is made in pieces, as for every file.
 */
export const WHOLE_FILE_LIMIT = 256 * 1024 * 1024;

export interface ImportProgress {
  /** Shows the progress line at done of total; total 0 hides it. */
  progress(done: number, total: number): void;
}

export interface LibraryWriter {
  addTracks(tracks: LibraryTrack[]): void;
}

export interface PageImportDeps extends ImportProgress, LibraryWriter {
  persistUserAudio(file: File): Promise<string>;
  decodeDuration(file: File): Promise<number>;
  readTags(file: File): Promise<FileTags>;
  /** The address of a picture kept outside the store; undefined when it cannot be kept. */
  storeCover(bytes: Uint8Array, mime: string): Promise<string | undefined>;
  now(): number;
}

const stem = (name: string) => {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
};

async function pageTrack(file: File, deps: PageImportDeps): Promise<LibraryTrack> {
  const url = await deps.persistUserAudio(file);
  let durationSec = file.size <= WHOLE_FILE_LIMIT ? await deps.decodeDuration(file) : 0;
  let title = stem(file.name);
  let artist = 'Imported';
  let album = 'User Library';
  let coverArt: string | undefined;
  try {
    const tags = await deps.readTags(file);
    title = tags.title || title;
    artist = tags.artist || artist;
    album = tags.album || album;
    if (durationSec === 0) durationSec = tags.duration;
    // A picture that cannot be kept costs the cover alone.
    if (tags.picture)
      coverArt = await deps.storeCover(tags.picture.data, tags.picture.format).catch(() => undefined);
  } catch {
    // Unreadable tags: the defaults stand.
  }
  const now = deps.now();
  return {
    id: userTrackId(now),
    title,
    artist,
    album,
    durationSec,
    url,
    ...(coverArt ? { coverArt } : {}),
    source: 'user',
    addedAt: now,
  };
}

/** Dropped or page-picked files: every audio file is added, a failing one with the defaults. */
export async function importAudioFiles(files: readonly File[], deps: PageImportDeps): Promise<void> {
  const audio = files.filter((f) => isAudioFile(f.name));
  if (audio.length === 0) return;
  deps.progress(0, audio.length);
  try {
    const tracks: LibraryTrack[] = [];
    for (const [i, file] of audio.entries()) {
      tracks.push(await pageTrack(file, deps));
      deps.progress(i + 1, audio.length);
    }
    deps.addTracks(tracks);
  } finally {
    deps.progress(0, 0);
  }
}

export interface OpenOptions {
  multiple?: boolean;
  directory?: boolean;
  // With directory: the whole tree below the folder becomes readable, for the deck.
  recursive?: boolean;
  filters?: { name: string; extensions: string[] }[];
}

export interface NativeImportDeps extends ImportProgress, LibraryWriter {
  isNative(): boolean;
  /** Opens the page's own hidden input (outside the shell). */
  pickInPage(): void;
  open(options: OpenOptions): Promise<string | string[] | null>;
  getAudioMetadata(path: string): Promise<AudioFileRecord>;
  scanAudioFolder(path: string): Promise<AudioFileRecord[]>;
  showFailure(title: string, description: string, content: string): void;
  now(): number;
}

/** The track of the n-th record of a native batch; the record's cover address is kept as answered. */
export function nativeTrack(record: AudioFileRecord, n: number, now: number): LibraryTrack {
  return {
    id: fsTrackId(n, now),
    title: text(record.title) || text(record.name),
    artist: text(record.artist) || 'Unknown',
    album: text(record.album) || 'Imported',
    durationSec: typeof record.durationSec === 'number' ? record.durationSec : 0,
    url: text(record.path),
    coverArt: typeof record.coverArt === 'string' ? record.coverArt : null,
    source: 'imported',
    color: trackColor(n),
    addedAt: now,
  };
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** "Files" in the shell: a path whose tags cannot be read is skipped; the others keep their place n. */
export async function importPickedFiles(deps: NativeImportDeps): Promise<void> {
  if (!deps.isNative()) return deps.pickInPage();
  let paths: string[];
  try {
    const answer = await deps.open({
      multiple: true,
      filters: [{ name: 'Audio', extensions: AUDIO_EXTENSIONS }],
    });
    paths = Array.isArray(answer) ? answer : [];
  } catch (error) {
    console.error('File import failed:', error);
    return;
  }
  if (paths.length === 0) return;
  deps.progress(0, paths.length);
  try {
    const tracks: LibraryTrack[] = [];
    for (const [n, path] of paths.entries()) {
      try {
        tracks.push(nativeTrack(await deps.getAudioMetadata(path), n, deps.now()));
      } catch (error) {
        console.warn('Failed to get metadata for', path, error);
      }
      deps.progress(n + 1, paths.length);
    }
    deps.addTracks(tracks);
  } finally {
    deps.progress(0, 0);
  }
}

/** "Folder" in the shell: one native scan; a failing dialog or scan is shown and adds nothing. */
export async function importPickedFolder(deps: NativeImportDeps): Promise<void> {
  if (!deps.isNative()) return deps.pickInPage();
  try {
    const answer = await deps.open({ directory: true, recursive: true });
    const folder = Array.isArray(answer) ? answer[0] : answer;
    if (!folder) return;
    const records = await deps.scanAudioFolder(folder);
    deps.addTracks(records.map((record, n) => nativeTrack(record, n, deps.now())));
  } catch (error) {
    console.error('Folder import failed:', error);
    deps.showFailure('Folder import failed', errorText(error), 'Try drag-and-drop instead.');
  }
}
