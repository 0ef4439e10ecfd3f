// The scene archive (.halvix): a ZIP holding scene.json and the pads' audio under assets/, written from a
// scene and read back into a new scene whose audio is copied into the data folder.
import JSZip from 'jszip';
import type { UserPadSource } from '../store/pads';
import type { Scene } from '../store/scenes';
import { errorText } from '../components/utils';
import type { NotCopied } from '../notices/mediaNotices';
import { packSceneArchive, type MissingAudio, type PackOptions } from './archiveWriter';
import { archivedAudioPads, readSceneRecord } from './sceneRecord';
import { sceneArchiveServices, type ArchiveServices } from './services';
import { checkCopiedTotal, inspectArchive, readEntryCapped } from './zipLimits';

export const SCENE_ARCHIVE_FILTER = { name: 'Halvix Scene', extensions: ['halvix'] };
export const INVALID_ARCHIVE_ALERT = 'Invalid .halvix file: failed to import.';

export {
  entryExtension,
  isEmbeddable,
  packSceneArchive,
  type MissingAudio,
  type PackOptions,
} from './archiveWriter';

/** The save dialog's proposal: every character but an ASCII letter or digit (each UTF-16 unit) becomes "_". */
export function archiveFileName(sceneName: string): string {
  return `${String(sceneName)
    .replace(/[^a-zA-Z0-9]/g, '_')
    .toLowerCase()}.halvix`;
}

/** How an export ended: cancelled, saved (perhaps without some sounds, and which), or failed and why. */
export type ExportOutcome =
  | { status: 'cancelled' }
  | { status: 'saved'; path: string; missing: MissingAudio[] }
  | { status: 'failed'; reason: string };

/**
 * Asks where to save the scene's archive and writes it there. A sound whose audio cannot be read is left
 * out of the archive and named in the outcome; every failure is also logged.
 */
export async function exportSceneArchive(scene: Scene, options: PackOptions = {}): Promise<ExportOutcome> {
  try {
    const { save } = await import('@shell/dialog');
    const path = await save({ filters: [SCENE_ARCHIVE_FILTER], defaultPath: archiveFileName(scene.name) });
    if (!path) return { status: 'cancelled' };
    const missing: MissingAudio[] = [];
    const bytes = await packSceneArchive(scene, { ...options, missing });
    const { writeFile } = await import('@shell/fs');
    await writeFile(path, bytes);
    return { status: 'saved', path, missing };
  } catch (error) {
    console.error('Export failed:', error);
    return { status: 'failed', reason: errorText(error) };
  }
}

const lastComponent = (name: string) => name.slice(name.lastIndexOf('/') + 1);

/** A blob's bytes; through a FileReader where the page's blobs lack arrayBuffer(). */
export function blobBytes(blob: Blob): Promise<Uint8Array> {
  if (typeof blob.arrayBuffer === 'function')
    return blob.arrayBuffer().then((buffer) => new Uint8Array(buffer));
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(blob);
  });
}

/**
 * How an import ended: the new scene, or why the archive was refused. Either way `notCopied` names the
 * sounds that could not be copied into the media folder.
 */
export type ImportOutcome =
  | { ok: true; sceneId: string; notCopied: NotCopied[] }
  | { ok: false; reason: string; notCopied: NotCopied[] };

export const NO_SCENE_JSON = 'it holds no scene.json';

function refusalText(error: unknown): string {
  if (error instanceof SyntaxError) return `its scene.json is not valid JSON (${error.message})`;
  return errorText(error);
}

/**
 * Imports one archive as a new scene. Everything is checked and the whole record built before the store
 * is touched, so a refusal leaves the scenes as they were; audio copied before a failure stays in the data
 * folder. The pads are never touched. The default scene is only added when every sound was copied, so
 * that a failed copy leaves it to be tried again at the next start.
 */
export async function importSceneArchive(
  input: Blob | Uint8Array,
  isDefault = false,
  services: ArchiveServices = sceneArchiveServices,
): Promise<ImportOutcome> {
  const notCopied: NotCopied[] = [];
  try {
    // A byte array may come from another realm (the shell's reply, a worker), so no instanceof test.
    const bytes = ArrayBuffer.isView(input)
      ? new Uint8Array(input.buffer, input.byteOffset, input.byteLength)
      : await blobBytes(input);
    const declared = new Map(inspectArchive(bytes).map((entry) => [entry.name, entry.size]));
    if (!declared.has('scene.json')) return { ok: false, reason: NO_SCENE_JSON, notCopied };
    const zip = await JSZip.loadAsync(bytes);
    const entry = (name: string) =>
      declared.has(name) && Object.hasOwn(zip.files, name) && !zip.files[name].dir ? zip.files[name] : null;

    const json = entry('scene.json');
    if (!json) return { ok: false, reason: NO_SCENE_JSON, notCopied };
    const text = new TextDecoder().decode(await readEntryCapped(json, declared.get('scene.json') ?? 0));
    const scene = readSceneRecord(JSON.parse(text));

    const audioPads = archivedAudioPads(scene);
    checkCopiedTotal(
      audioPads.map((pad) => {
        const name = (pad.source as UserPadSource).dataUrl.slice('asset:'.length);
        return entry(name) ? (declared.get(name) ?? 0) : 0;
      }),
      declared,
    );
    for (const pad of audioPads) {
      const source = pad.source as UserPadSource;
      const name = source.dataUrl.slice('asset:'.length);
      const file = entry(name);
      if (!file) {
        source.dataUrl = '';
        continue;
      }
      const audio = await readEntryCapped(file, declared.get(name) ?? 0);
      const stored = await services.storeUserAudio(new File([audio as BlobPart], lastComponent(name)));
      source.dataUrl = stored.url;
      if (stored.error !== undefined)
        notCopied.push({ name: source.name || lastComponent(name), reason: stored.error });
    }
    if (isDefault && notCopied.length > 0) {
      return { ok: false, reason: 'its sounds could not be copied into the media folder', notCopied };
    }

    scene.id = `scene-${Date.now()}`;
    if (!isDefault) scene.name = `${scene.name} (Imported)`;
    const id = services.createScene(scene);
    if (isDefault) services.setActiveScene(id);
    return { ok: true, sceneId: id, notCopied };
  } catch (error) {
    console.error('Failed to import scene archive:', error);
    return { ok: false, reason: refusalText(error), notCopied };
  }
}

/** Imports one archive as a new scene: true when a scene was added, false otherwise. Never throws. */
export async function importHalvixFileToStore(
  input: Blob | Uint8Array,
  isDefault = false,
  services: ArchiveServices = sceneArchiveServices,
): Promise<boolean> {
  return (await importSceneArchive(input, isDefault, services)).ok;
}

/**
 * Asks for an archive and imports it. Null when nothing was picked or the dialog is not available (that
 * is logged); otherwise the picked file's name and how its import ended, a file that cannot be read
 * included.
 */
export async function importSceneArchiveFromDialog(
  services: ArchiveServices = sceneArchiveServices,
): Promise<{ file: string; outcome: ImportOutcome } | null> {
  let picked: string | string[] | null;
  try {
    const { open } = await import('@shell/dialog');
    picked = await open({ multiple: false, filters: [SCENE_ARCHIVE_FILTER] });
  } catch (error) {
    console.error('Import failed:', error);
    return null;
  }
  if (!picked || Array.isArray(picked)) return null;
  const file = lastComponent(picked.replaceAll('\\', '/'));
  let bytes: Uint8Array;
  try {
    const { readFile } = await import('@shell/fs');
    bytes = await readFile(picked);
  } catch (error) {
    console.error('Import failed:', error);
    return { file, outcome: { ok: false, reason: `it cannot be read: ${errorText(error)}`, notCopied: [] } };
  }
  return { file, outcome: await importSceneArchive(bytes, false, services) };
}
