// What the scene archive reader hands its results to: the audio copy into the data folder and the
// scenes store. Tests pass their own.
import { storeUserAudio, type StoredAudio } from '../app/bridge';
import { useScenes, type Scene } from '../store/scenes';

export interface ArchiveServices {
  /** Copies one audio file into the data folder: the URL to play it from, and why when the copy failed. */
  storeUserAudio(file: File): Promise<StoredAudio>;
  /** Adds the scene (setting its `createdAt`) and answers its id. */
  createScene(scene: Scene): string;
  setActiveScene(id: string): void;
}

export const sceneArchiveServices: ArchiveServices = {
  storeUserAudio,
  createScene: (scene) => useScenes.getState().createScene(scene),
  setActiveScene: (id) => useScenes.getState().setActiveScene(id),
};
