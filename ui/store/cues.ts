// Cue points and loop regions kept per library track, and the track the deck panels work on.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { randomId } from './ids';
import { persisted } from './persist';

export interface Cue {
  id: string;
  time: number;
  name: string;
  color: string;
}

export interface LoopRegion {
  id: string;
  start: number;
  end: number;
  name: string;
  color: string;
}

/** Marker colours of cues, the n-th cue of a track taking entry n mod 8. */
export const CUE_COLORS = [
  '#3B82F6',
  '#22D3EE',
  '#22C55E',
  '#F59E0B',
  '#EF4444',
  '#A855F7',
  '#EC4899',
  '#F97316',
] as const;

export interface CuesData {
  currentTrackId: string | null;
  cuesByTrack: Record<string, Cue[]>;
  loopsByTrack: Record<string, LoopRegion[]>;
}

export interface CuesState extends CuesData {
  setCurrentTrackId: (trackId: string | null) => void;
  /** Appends a copy of `cue` under a new id (an id given is replaced). */
  addCue: (trackId: string, cue: Omit<Cue, 'id'> & { id?: string }) => void;
  removeCue: (trackId: string, cueId: string) => void;
  /** Appends a copy of `loop` under a new id. */
  addLoop: (trackId: string, loop: Omit<LoopRegion, 'id'> & { id?: string }) => void;
  removeLoop: (trackId: string, loopId: string) => void;
}

const NONE: never[] = [];

// A stored entry that is not a list (an older or damaged store) counts as an empty one.
const listOf = <T>(table: Record<string, T[]>, trackId: string): T[] => {
  const list = Object.hasOwn(table, trackId) ? table[trackId] : undefined;
  return Array.isArray(list) ? list : NONE;
};

const withList = <T>(table: Record<string, T[]>, trackId: string, list: T[]) => ({
  ...table,
  [trackId]: list,
});

export const useCues = create<CuesState>()(
  persist(
    (set) => ({
      currentTrackId: null,
      cuesByTrack: {},
      loopsByTrack: {},
      setCurrentTrackId: (currentTrackId) => set({ currentTrackId }),
      addCue: (trackId, cue) =>
        set((s) => ({
          cuesByTrack: withList(s.cuesByTrack, trackId, [
            ...listOf(s.cuesByTrack, trackId),
            { ...cue, id: randomId() },
          ]),
        })),
      removeCue: (trackId, cueId) =>
        set((s) => ({
          cuesByTrack: withList(
            s.cuesByTrack,
            trackId,
            listOf(s.cuesByTrack, trackId).filter((c) => c?.id !== cueId),
          ),
        })),
      addLoop: (trackId, loop) =>
        set((s) => ({
          loopsByTrack: withList(s.loopsByTrack, trackId, [
            ...listOf(s.loopsByTrack, trackId),
            { ...loop, id: randomId() },
          ]),
        })),
      removeLoop: (trackId, loopId) =>
        set((s) => {
          if (!Object.hasOwn(s.loopsByTrack, trackId)) return s;
          return {
            loopsByTrack: withList(
              s.loopsByTrack,
              trackId,
              listOf(s.loopsByTrack, trackId).filter((l) => l?.id !== loopId),
            ),
          };
        }),
    }),
    persisted<CuesState, CuesData>('halvix-cues-v2', {
      partialize: ({ currentTrackId, cuesByTrack, loopsByTrack }) => ({
        currentTrackId,
        cuesByTrack,
        loopsByTrack,
      }),
    }),
  ),
);

/** The cues of a track; a track without an entry has none. */
export const cuesOf = (state: CuesData, trackId: string | null): Cue[] =>
  trackId === null ? NONE : listOf(state.cuesByTrack, trackId);

/** The loops of a track; a track without an entry has none. */
export const loopsOf = (state: CuesData, trackId: string | null): LoopRegion[] =>
  trackId === null ? NONE : listOf(state.loopsByTrack, trackId);
