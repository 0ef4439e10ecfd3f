// What the hot-cue, loop and effect panels drive on the deck, injected so their tests hand them a fake.
import { createContext, useContext } from 'react';
import { musicPlayer } from '../audio/musicPlayer';
import type { LoopRegion } from '../store/cues';

/** What the panels read of the deck's loaded track record; `gridOffset` they also write. */
export interface ToolTrack {
  bpm?: unknown;
  gridOffset?: unknown;
}

export interface ToolDeck {
  /** The track record on the deck (the same object the deck keeps), or null. */
  getTrack(): ToolTrack | null;
  getCurrentTime(): number;
  seek(seconds: number): void;
  setLoopRegion(region: LoopRegion): void;
  clearLoop(): void;
  setEffectEnabled(on: boolean): void;
  setEffectType(type: string): void;
  setEffectDepth(depth: number): void;
  setEffectBeat(beat: number): void;
}

const liveDeck: ToolDeck = {
  getTrack: () => musicPlayer.track,
  getCurrentTime: () => musicPlayer.getCurrentTime(),
  seek: (seconds) => musicPlayer.seek(seconds),
  setLoopRegion: (region) => musicPlayer.setLoopRegion(region),
  clearLoop: () => musicPlayer.clearLoop(),
  setEffectEnabled: (on) => musicPlayer.setEffectEnabled(on),
  setEffectType: (type) => musicPlayer.setEffectType(type),
  setEffectDepth: (depth) => musicPlayer.setEffectDepth(depth),
  setEffectBeat: (beat) => musicPlayer.setEffectBeat(beat),
};

export const ToolDeckContext = createContext<ToolDeck | null>(null);

/** The deck of the nearest provider (tests), else the page's music player. */
export function useToolDeck(): ToolDeck {
  return useContext(ToolDeckContext) ?? liveDeck;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** The deck track's tempo, 0 when it is not a finite number. */
export const trackTempo = (track: ToolTrack | null): number => (track && finite(track.bpm) ? track.bpm : 0);
