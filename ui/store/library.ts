// The music library: one ordered list of tracks (the only stored member), the view's search text and the
// selected track's id.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import type { PersistOptions } from 'zustand/middleware';
import { isPlainObject, persisted } from './persist';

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
  addTracks: (tracks: LibraryTrack[]) => void;
  removeTracks: (ids: string[]) => void;
  setSearch: (search: string) => void;
  select: (id: string) => void;
  updateTrack: (id: string, patch: Partial<LibraryTrack>) => void;
}

/** Placeholder artwork colours of natively imported tracks, entry n mod 8 for the n-th file of a batch. */
export const LIBRARY_TRACK_COLORS = [
  'hsl(var(--primary))',
  '#60A5FA',
  '#22D3EE',
  '#22C55E',
  '#F59E0B',
  '#EF4444',
  '#A855F7',
  '#EC4899',
] as const;

export const trackColor = (n: number): string => LIBRARY_TRACK_COLORS[n % LIBRARY_TRACK_COLORS.length];

const randomDigits = (random = Math.random()) => random.toString(36).slice(2);

/** Id of a track the page imported itself. */
export const userTrackId = (now = Date.now(), random = Math.random()) =>
  `user-${now}-${randomDigits(random)}`;

/** Id of the n-th track of a batch imported through the native dialogs. */
export const fsTrackId = (n: number, now = Date.now(), random = Math.random()) =>
  `fs-${now}-${n}-${randomDigits(random)}`;

/** A stored entry that is not a record is left out; the other tracks come back. */
function keepRecords<P>(options: PersistOptions<LibraryState, P>): PersistOptions<LibraryState, P> {
  const merge = options.merge!;
  return {
    ...options,
    merge: (stored, current) => {
      const merged = merge(stored, current);
      return { ...merged, tracks: merged.tracks.filter(isPlainObject) as unknown as LibraryTrack[] };
    },
  };
}

export const useLibrary = create<LibraryState>()(
  persist(
    (set) => ({
      tracks: [],
      search: '',
      selectedId: null,
      addTracks: (tracks) => {
        if (tracks.length > 0) set((s) => ({ tracks: [...s.tracks, ...tracks] }));
      },
      removeTracks: (ids) => {
        const gone = new Set(ids);
        set((s) =>
          s.tracks.some((t) => gone.has(t.id)) ? { tracks: s.tracks.filter((t) => !gone.has(t.id)) } : s,
        );
      },
      setSearch: (search) => set({ search }),
      select: (id) => set({ selectedId: id }),
      updateTrack: (id, patch) =>
        set((s) => {
          const at = s.tracks.findIndex((t) => t.id === id);
          if (at < 0) return s;
          const merged: Record<string, unknown> = { ...s.tracks[at], ...patch };
          // A member handed over as undefined leaves the record, so it is absent after a reload too.
          for (const [key, value] of Object.entries(patch)) if (value === undefined) delete merged[key];
          const tracks = s.tracks.slice();
          tracks[at] = merged as unknown as LibraryTrack;
          return { tracks };
        }),
    }),
    keepRecords(
      persisted<LibraryState, Pick<LibraryState, 'tracks'>>('halvix-library-v2', {
        partialize: ({ tracks }) => ({ tracks }),
        checks: { tracks: Array.isArray, search: () => false, selectedId: () => false },
      }),
    ),
  ),
);
