// The library store's state and its stored form; the library actions join it with the library.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { persisted } from './persist';

export interface LibraryTrack {
  id: string;
  title: string;
  artist: string;
  album: string;
  durationSec?: number;
  url: string;
  coverArt?: string | null;
  source: 'user' | 'imported';
  color?: string;
  addedAt: number;
  bpm?: number;
  gridOffset?: number;
  label?: string;
}

export interface LibraryState {
  tracks: LibraryTrack[];
  search: string;
  selectedId: string | null;
}

export const useLibrary = create<LibraryState>()(
  persist(
    () => ({ tracks: [], search: '', selectedId: null }),
    persisted<LibraryState, Pick<LibraryState, 'tracks'>>('halvix-library-v2', {
      partialize: ({ tracks }) => ({ tracks }),
    }),
  ),
);
