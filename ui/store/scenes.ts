// The scenes store's state and its stored form; the scene actions join it with the scenes.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { withoutPeaks, type Bank, type Pad, type PadsState } from './pads';
import { persisted } from './persist';

export interface Scene {
  id: string;
  name: string;
  description: string;
  icon: string;
  color: string;
  category: string;
  pads: Pad[];
  banks?: Bank[];
  bankMeta?: PadsState['bankMeta'];
  tracks: unknown[];
  shortcuts: Record<string, unknown>;
  createdAt: number;
}

export interface ScenesState {
  scenes: Scene[];
  activeSceneId: string | null;
}

export const useScenes = create<ScenesState>()(
  persist(
    () => ({ scenes: [], activeSceneId: null }),
    persisted<ScenesState>('halvix-scenes-v2', {
      // Only a scene's own pads lose their peaks; its banks are stored as they are.
      partialize: (state) => ({
        ...state,
        scenes: state.scenes.map((scene) =>
          Array.isArray(scene.pads) ? { ...scene, pads: scene.pads.map(withoutPeaks) } : scene,
        ),
      }),
    }),
  ),
);
