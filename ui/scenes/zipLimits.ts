// What a scene archive may hold, checked from the ZIP's central directory before anything is inflated,
// and a capped reader for the entries that are then taken out. An archive from a stranger can declare
// any sizes it likes; neither a large declaration nor a lie about one gets past these checks.
import type JSZip from 'jszip';

// The bounds follow from what this program's own writer makes, so that every archive it writes comes
// back in: a ZIP without 64-bit extensions (so at most 0xfffe entries and 4 GiB in all), its entries
// stored uncompressed (so what they declare is never more than the file itself holds). Beyond that a
// compressed archive from elsewhere may declare up to a fixed allowance, which bounds what a small file
// can make the reader inflate.

/** The most entries a ZIP without 64-bit extensions can list (0xffff marks a 64-bit directory). */
export const MAX_ARCHIVE_ENTRIES = 0xfffe;
/** The largest archive the writer makes: sizes and offsets are 32-bit. */
export const MAX_ARCHIVE_BYTES = 0xffffffff;
/** What a compressed archive may declare beyond its own size: its audio in all, and its scene.json. */
export const COMPRESSED_ALLOWANCE_BYTES = 1024 * 1024 * 1024;
export const COMPRESSED_SCENE_JSON_BYTES = 8 * 1024 * 1024;

/** What an archive of `fileBytes` may declare: its entries in all (and each), and its scene.json. */
export function archiveBounds(fileBytes: number): { total: number; sceneJson: number } {
  return {
    total: Math.max(fileBytes, COMPRESSED_ALLOWANCE_BYTES),
    sceneJson: Math.max(fileBytes, COMPRESSED_SCENE_JSON_BYTES),
  };
}

const MB = 1024 * 1024;
const mb = (bytes: number) => `${Math.round(bytes / MB)} MB`;

/** A scene archive that cannot be imported; the message says why. */
export class ArchiveError extends Error {
  override name = 'ArchiveError';
}

export interface EntryInfo {
  name: string;
  /** Size after inflating, as the central directory declares it. */
  size: number;
  method: number;
}

const EOCD_SIGNATURE = 0x06054b50;
const CENTRAL_SIGNATURE = 0x02014b50;
const EOCD_LENGTH = 22;
const CENTRAL_LENGTH = 46;

function findEndOfDirectory(view: DataView): number {
  const last = view.byteLength - EOCD_LENGTH;
  const first = Math.max(0, last - 0xffff);
  for (let at = last; at >= first; at--) {
    if (view.getUint32(at, true) === EOCD_SIGNATURE) return at;
  }
  throw new ArchiveError(
    'Not a scene archive: no ZIP directory found (the file is not a ZIP or is cut short)',
  );
}

/** Plain relative names only: nothing absolute, no "..", no backslashes or control characters. */
export function isSafeEntryName(name: string): boolean {
  if (name === '' || name.startsWith('/') || /^[a-zA-Z]:/.test(name)) return false;
  // eslint-disable-next-line no-control-regex
  if (/[\\\u0000-\u001f]/.test(name)) return false;
  return !name.split('/').some((part) => part === '..' || part === '.');
}

/**
 * Reads the central directory and refuses the archive unless its entry count, every declared size and
 * their sum are within bounds and every entry name is a plain relative name.
 */
export function inspectArchive(bytes: Uint8Array): EntryInfo[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.byteLength < EOCD_LENGTH)
    throw new ArchiveError('Not a scene archive: the file is too short for a ZIP');
  const eocd = findEndOfDirectory(view);
  const count = view.getUint16(eocd + 10, true);
  const dirSize = view.getUint32(eocd + 12, true);
  const dirOffset = view.getUint32(eocd + 16, true);
  if (count === 0xffff || dirOffset === 0xffffffff || dirSize === 0xffffffff) {
    throw new ArchiveError('Scene archive refused: ZIP64 archives are not supported');
  }
  const bounds = archiveBounds(bytes.byteLength);
  if (count > MAX_ARCHIVE_ENTRIES) {
    throw new ArchiveError(
      `Scene archive refused: ${count} entries, at most ${MAX_ARCHIVE_ENTRIES} are allowed`,
    );
  }
  if (dirOffset + dirSize > eocd) throw new ArchiveError('Not a scene archive: the ZIP directory is damaged');

  const decoder = new TextDecoder();
  const entries: EntryInfo[] = [];
  let total = 0;
  let at = dirOffset;
  for (let i = 0; i < count; i++) {
    if (at + CENTRAL_LENGTH > eocd || view.getUint32(at, true) !== CENTRAL_SIGNATURE) {
      throw new ArchiveError('Not a scene archive: the ZIP directory is damaged');
    }
    const method = view.getUint16(at + 10, true);
    const packed = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const skip = nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    if (at + CENTRAL_LENGTH + skip > eocd)
      throw new ArchiveError('Not a scene archive: the ZIP directory is damaged');
    const name = decoder.decode(bytes.subarray(at + CENTRAL_LENGTH, at + CENTRAL_LENGTH + nameLength));
    at += CENTRAL_LENGTH + skip;

    if (!isSafeEntryName(name)) throw new ArchiveError(`Scene archive refused: unsafe entry name "${name}"`);
    if (packed === 0xffffffff || size === 0xffffffff) {
      throw new ArchiveError('Scene archive refused: ZIP64 archives are not supported');
    }
    const limit = name === 'scene.json' ? bounds.sceneJson : bounds.total;
    if (size > limit) {
      throw new ArchiveError(
        `Scene archive refused: entry "${name}" declares ${mb(size)}, at most ${mb(limit)} are allowed`,
      );
    }
    total += size;
    if (total > bounds.total) {
      throw new ArchiveError(
        `Scene archive refused: its entries declare more than ${mb(bounds.total)} in all`,
      );
    }
    entries.push({ name, size, method });
  }
  return entries;
}

/**
 * Refuses an archive whose pads would copy more audio out of it than it holds: an archive the writer made
 * names each entry from one pad, so only pads sharing entries (by hand) can copy more, and that is
 * allowed up to the compressed allowance.
 */
export function checkCopiedTotal(copiedSizes: number[], declared: Map<string, number>): void {
  const copied = copiedSizes.reduce((sum, size) => sum + size, 0);
  const held = [...declared.values()].reduce((sum, size) => sum + size, 0);
  const bound = Math.max(held, COMPRESSED_ALLOWANCE_BYTES);
  if (copied > bound) {
    throw new ArchiveError(`Scene archive refused: its pads would copy more than ${mb(bound)} of audio`);
  }
}

interface StreamHelper {
  on(event: 'data', callback: (chunk: Uint8Array) => void): StreamHelper;
  on(event: 'end', callback: () => void): StreamHelper;
  on(event: 'error', callback: (error: Error) => void): StreamHelper;
  pause(): StreamHelper;
  resume(): StreamHelper;
}

/**
 * An entry's bytes, inflated chunk by chunk and given up as soon as they run past the size its directory
 * record declared, so an entry that lies about its size cannot fill the memory.
 */
export function readEntryCapped(file: JSZip.JSZipObject, declared: number): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array[] = [];
    let length = 0;
    let done = false;
    const stream = (file as unknown as { internalStream(type: 'uint8array'): StreamHelper }).internalStream(
      'uint8array',
    );
    stream
      .on('data', (chunk) => {
        if (done) return;
        length += chunk.byteLength;
        if (length > declared) {
          done = true;
          stream.pause();
          reject(
            new ArchiveError(
              `Scene archive refused: entry "${file.name}" holds more than the ${declared} bytes it declares`,
            ),
          );
          return;
        }
        chunks.push(chunk);
      })
      .on('error', (error) => {
        if (done) return;
        done = true;
        reject(error);
      })
      .on('end', () => {
        if (done) return;
        done = true;
        const out = new Uint8Array(length);
        let offset = 0;
        for (const chunk of chunks) {
          out.set(chunk, offset);
          offset += chunk.byteLength;
        }
        resolve(out);
      })
      .resume();
  });
}
