// The import roads joined to the bridge, the dialog, the library store and the progress line.
import { create } from 'zustand';
import {
  getAudioMetadata,
  isNativeRuntime,
  persistUserAudio,
  saveCoverArt,
  scanAudioFolder,
} from '../app/bridge';
import { useLibrary } from '../store/library';
import { decodeDuration } from './decodeDuration';
import type { NativeImportDeps, PageImportDeps } from './importRoads';
import { readTags } from './tags';

/** The one progress line; concurrent imports share it and the first to finish hides it. */
export const useImportProgress = create<{ done: number; total: number }>()(() => ({ done: 0, total: 0 }));

const progress = (done: number, total: number) => useImportProgress.setState({ done, total });
const addTracks = (tracks: Parameters<PageImportDeps['addTracks']>[0]) =>
  useLibrary.getState().addTracks(tracks);

async function storeCover(bytes: Uint8Array, mime: string): Promise<string | undefined> {
  if (!isNativeRuntime()) return URL.createObjectURL(new Blob([bytes as BlobPart], { type: mime }));
  return (await saveCoverArt(bytes, mime)) ?? undefined;
}

export const pageImportDeps: PageImportDeps = {
  progress,
  addTracks,
  persistUserAudio,
  decodeDuration: (file) => decodeDuration(file),
  readTags,
  storeCover,
  now: Date.now,
};

export function nativeImportDeps(
  pickInPage: () => void,
  showFailure: NativeImportDeps['showFailure'],
): NativeImportDeps {
  return {
    progress,
    addTracks,
    isNative: isNativeRuntime,
    pickInPage,
    open: async (options) => (await import('@shell/dialog')).open(options),
    getAudioMetadata,
    scanAudioFolder,
    showFailure,
    now: Date.now,
  };
}
