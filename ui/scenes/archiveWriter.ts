// The scene archive writer: a scene and its pads' audio as one ZIP. Kept free of the stores and the shell
// so the default scene's generator packs with the very same code.
import JSZip from 'jszip';
import { errorText } from '../components/utils';
import type { Pad, UserPadSource } from '../store/pads';
import type { Scene } from '../store/scenes';
import { MAX_ARCHIVE_BYTES } from './zipLimits';

/** A sound left out of an archive: the pad's label and why its audio could not be read. */
export interface MissingAudio {
  name: string;
  reason: string;
}

const EMBEDDED_PREFIXES = ['data:', 'blob:', 'asset://', 'http://asset.localhost', 'https://asset.localhost'];

/** Audio the page itself holds (asset, blob and data URLs) travels in the archive; a plain path does not. */
export function isEmbeddable(pad: Pad): boolean {
  const source = pad?.source;
  return (
    source?.kind === 'user' &&
    typeof source.dataUrl === 'string' &&
    EMBEDDED_PREFIXES.some((prefix) => source.dataUrl.startsWith(prefix))
  );
}

/** The audio entry's extension, from a data URL's media subtype or from a URL's last "." (case kept). */
export function entryExtension(dataUrl: string): string {
  if (dataUrl.startsWith('data:')) {
    return dataUrl.slice(5).split(';')[0].split('/')[1] || 'wav';
  }
  const ext = dataUrl.slice(dataUrl.lastIndexOf('.') + 1).split('?')[0];
  return dataUrl.includes('.') && ext !== '' && ext.length <= 4 ? ext : 'wav';
}

export interface PackOptions {
  /** The bytes behind a pad's URL; the page's fetch by default. */
  fetchBytes?: (url: string) => Promise<Uint8Array>;
  /** The draw behind each entry name's random part. */
  random?: () => number;
  /** Every entry's modification time; the moment each entry is added by default. */
  date?: Date;
  /** Takes the sounds left out, one for each audio address that could not be read. */
  missing?: MissingAudio[];
}

async function fetchBytes(url: string): Promise<Uint8Array> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url} answered ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

/**
 * The archive of a scene as one byte array. Entries are stored uncompressed: assets/ (only when some audio
 * is embedded), the audio of `pads` then of each bank in order, and scene.json last. A pad whose audio
 * cannot be fetched keeps its URL and gets no entry.
 */
export async function packSceneArchive(scene: Scene, options: PackOptions = {}): Promise<Uint8Array> {
  const fetchAudio = options.fetchBytes ?? fetchBytes;
  const random = options.random ?? Math.random;
  const copy = JSON.parse(JSON.stringify(scene)) as Scene;
  const zip = new JSZip();
  let folder = false;
  // A stored scene is written as it is; only its well-formed lists of pads are searched for audio.
  const banks = Array.isArray(copy.banks) ? copy.banks.filter(Array.isArray) : [];
  const pads = [...(Array.isArray(copy.pads) ? copy.pads : []), ...banks.flat()];
  const missing = new Set<string>();
  let total = 0;
  for (const pad of pads) {
    if (!isEmbeddable(pad)) continue;
    const source = pad.source as UserPadSource;
    let bytes: Uint8Array;
    try {
      bytes = await fetchAudio(source.dataUrl);
    } catch (error) {
      console.error('Failed to export pad audio', error);
      // The active bank's pads come twice (pads, then their bank): each sound is named once.
      if (!missing.has(source.dataUrl)) {
        missing.add(source.dataUrl);
        options.missing?.push({ name: String(pad.label || source.name), reason: errorText(error) });
      }
      continue;
    }
    total += bytes.byteLength;
    if (total > MAX_ARCHIVE_BYTES) {
      throw new Error(
        `its sounds come to more than the ${MAX_ARCHIVE_BYTES >> 20} MB one scene archive can hold`,
      );
    }
    const date = options.date ?? new Date();
    if (!folder) {
      zip.file('assets/', null, { dir: true, date });
      folder = true;
    }
    const name = `assets/pad_${pad.id}_${random().toString(36).slice(2, 11)}.${entryExtension(source.dataUrl)}`;
    zip.file(name, bytes, { binary: true, date });
    source.dataUrl = `asset:${name}`;
  }
  zip.file('scene.json', JSON.stringify(copy), { date: options.date ?? new Date() });
  return zip.generateAsync({ type: 'uint8array' });
}
