// The scenes store: saved snapshots of the pad banks, and which scene was loaded last.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { randomId } from './ids';
import { withoutPeaks, type Bank, type BankMeta, type Pad } from './pads';
import { isPlainObject, isStringOrNull, mapStored, persisted } from './persist';

export interface Scene {
  id: string;
  name: string;
  description: string;
  icon: string;
  color: string;
  category: string;
  pads: Pad[];
  banks?: Bank[];
  bankMeta?: BankMeta;
  tracks: unknown[];
  shortcuts: Record<string, unknown>;
  createdAt: number;
}

/** What `createScene` takes: a scene whose id may be missing and whose `createdAt` is set on adding. */
export type NewScene = Omit<Scene, 'id' | 'createdAt'> & { id?: string; createdAt?: number };

export interface ScenesData {
  scenes: Scene[];
  activeSceneId: string | null;
}

export interface ScenesState extends ScenesData {
  /** Appends the scene, stamped with the current time, and answers its id. */
  createScene: (scene: NewScene) => string;
  /** Lays `patch` over every scene with that id. */
  updateScene: (id: string, patch: Partial<Scene>) => void;
  /** Removes every scene with that id; the active mark goes with it. */
  deleteScene: (id: string) => void;
  setActiveScene: (id: string) => void;
}

/** A scene as stored: the pads of its own `pads` lose their peaks, its banks are kept as they are. */
function storedScene(scene: Scene): Scene {
  if (!isPlainObject(scene) || !Array.isArray(scene.pads)) return scene;
  return { ...scene, pads: scene.pads.map(withoutPeaks) };
}

const storedScenes = mapStored(storedScene);

const options = persisted<ScenesState, ScenesData>('halvix-scenes-v2', {
  partialize: (state) => ({ scenes: storedScenes(state.scenes), activeSceneId: state.activeSceneId }),
  checks: { scenes: Array.isArray, activeSceneId: isStringOrNull },
});
const checkedMerge = options.merge!;

export const useScenes = create<ScenesState>()(
  persist(
    (set) => ({
      scenes: [],
      activeSceneId: null,
      createScene: (scene) => {
        const id = typeof scene.id === 'string' && scene.id !== '' ? scene.id : randomId();
        // eslint-disable-next-line @typescript-eslint/no-unused-vars
        const { id: _id, createdAt: _createdAt, ...rest } = scene;
        const added = { id, ...rest, createdAt: Date.now() } as Scene;
        set((s) => ({ scenes: [...s.scenes, added] }));
        return id;
      },
      updateScene: (id, patch) =>
        set((s) => ({ scenes: s.scenes.map((scene) => (scene.id === id ? { ...scene, ...patch } : scene)) })),
      deleteScene: (id) =>
        set((s) => ({
          scenes: s.scenes.filter((scene) => scene.id !== id),
          activeSceneId: s.activeSceneId === id ? null : s.activeSceneId,
        })),
      setActiveScene: (id) => set({ activeSceneId: id }),
    }),
    {
      ...options,
      // A stored entry that is not an object cannot be shown, edited or deleted, so it is dropped; a scene
      // whose fields have odd types is kept and the view reads it with care.
      merge: (stored, current) => {
        const merged = checkedMerge(stored, current);
        if (merged.scenes === current.scenes) return merged;
        return { ...merged, scenes: merged.scenes.filter(isPlainObject) as unknown as Scene[] };
      },
    },
  ),
);
