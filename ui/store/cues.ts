// The cues store's state and its stored form; the cue and loop actions join it with the deck.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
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

export interface CuesState {
  currentTrackId: string | null;
  cuesByTrack: Record<string, Cue[]>;
  loopsByTrack: Record<string, LoopRegion[]>;
}

export const useCues = create<CuesState>()(
  persist(
    () => ({ currentTrackId: null, cuesByTrack: {}, loopsByTrack: {} }),
    persisted<CuesState>('halvix-cues-v2'),
  ),
);
