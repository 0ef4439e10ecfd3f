// The scene archive (.halvix): a ZIP holding scene.json and the pads' audio under assets/, written from a
// scene and read back into a new scene whose audio is copied into the data folder.
import JSZip from 'jszip';
import type { UserPadSource } from '../store/pads';
import type { Scene } from '../store/scenes';
import { packSceneArchive } from './archiveWriter';
import { archivedAudioPads, readSceneRecord } from './sceneRecord';
import { sceneArchiveServices, type ArchiveServices } from './services';
import { ArchiveError, inspectArchive, MAX_TOTAL_BYTES, readEntryCapped } from './zipLimits';

export const SCENE_ARCHIVE_FILTER = { name: 'Halvix Scene', extensions: ['halvix'] };
export const INVALID_ARCHIVE_ALERT = 'Invalid .halvix file: failed to import.';

export { entryExtension, isEmbeddable, packSceneArchive, type PackOptions } from './archiveWriter';

/** The save dialog's proposal: every character but an ASCII letter or digit (each UTF-16 unit) becomes "_". */
export function archiveFileName(sceneName: string): string {
  return `${String(sceneName)
    .replace(/[^a-zA-Z0-9]/g, '_')
    .toLowerCase()}.halvix`;
}

/** Asks where to save the scene's archive and writes it there. Failures are only logged. */
export async function exportSceneArchive(scene: Scene): Promise<void> {
  try {
    const { save } = await import('@shell/dialog');
    const path = await save({ filters: [SCENE_ARCHIVE_FILTER], defaultPath: archiveFileName(scene.name) });
    if (!path) return;
    const bytes = await packSceneArchive(scene);
    const { writeFile } = await import('@shell/fs');
    await writeFile(path, bytes);
  } catch (error) {
    console.error('Export failed:', error);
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
 * Imports one archive as a new scene: true when a scene was added, false otherwise (an archive without
 * scene.json, or any failure, which is logged). Everything is checked and the whole record built before
 * the store is touched, so a failure leaves the scenes as they were; audio copied before a failure stays
 * in the data folder. The pads are never touched.
 */
export async function importHalvixFileToStore(
  input: Blob | Uint8Array,
  isDefault = false,
  services: ArchiveServices = sceneArchiveServices,
): Promise<boolean> {
  try {
    // A byte array may come from another realm (the shell's reply, a worker), so no instanceof test.
    const bytes = ArrayBuffer.isView(input)
      ? new Uint8Array(input.buffer, input.byteOffset, input.byteLength)
      : await blobBytes(input);
    const declared = new Map(inspectArchive(bytes).map((entry) => [entry.name, entry.size]));
    if (!declared.has('scene.json')) return false;
    const zip = await JSZip.loadAsync(bytes);
    const entry = (name: string) =>
      declared.has(name) && Object.hasOwn(zip.files, name) && !zip.files[name].dir ? zip.files[name] : null;

    const json = entry('scene.json');
    if (!json) return false;
    const text = new TextDecoder().decode(await readEntryCapped(json, declared.get('scene.json') ?? 0));
    const scene = readSceneRecord(JSON.parse(text));

    const audioPads = archivedAudioPads(scene);
    // Each pad gets its own copy, so a few large entries named by many pads could still fill the disk.
    const copied = audioPads.reduce((sum, pad) => {
      const name = (pad.source as UserPadSource).dataUrl.slice('asset:'.length);
      return sum + (entry(name) ? (declared.get(name) ?? 0) : 0);
    }, 0);
    if (copied > MAX_TOTAL_BYTES) {
      throw new ArchiveError(
        `Scene archive refused: its pads would copy more than ${MAX_TOTAL_BYTES >> 20} MB of audio`,
      );
    }
    for (const pad of audioPads) {
      const source = pad.source as UserPadSource;
      const name = source.dataUrl.slice('asset:'.length);
      const file = entry(name);
      if (!file) {
        source.dataUrl = '';
        continue;
      }
      const audio = await readEntryCapped(file, declared.get(name) ?? 0);
      source.dataUrl = await services.persistUserAudio(new File([audio as BlobPart], lastComponent(name)));
    }

    scene.id = `scene-${Date.now()}`;
    if (!isDefault) scene.name = `${scene.name} (Imported)`;
    const id = services.createScene(scene);
    if (isDefault) services.setActiveScene(id);
    return true;
  } catch (error) {
    console.error('Failed to import scene archive:', error);
    return false;
  }
}

/** Asks for an archive and imports it; an archive that fails to import is reported in an alert. */
export async function importSceneArchiveFromDialog(): Promise<void> {
  let bytes: Uint8Array;
  try {
    const { open } = await import('@shell/dialog');
    const picked = await open({ multiple: false, filters: [SCENE_ARCHIVE_FILTER] });
    if (!picked || Array.isArray(picked)) return;
    const { readFile } = await import('@shell/fs');
    bytes = await readFile(picked);
  } catch (error) {
    console.error('Import failed:', error);
    return;
  }
  if (!(await importHalvixFileToStore(bytes))) window.alert(INVALID_ARCHIVE_ALERT);
}
