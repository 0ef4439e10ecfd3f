// The deck's public shapes: its states, events, options and what it needs of the mixer.
import type { TempoGuess } from './tempo';
import type { PlayerTrack } from './track';

export type PlayerState = 'stopped' | 'playing' | 'paused';
export type TransitionMode = 'none' | 'fade' | 'crossfade';

export interface PlayerEvents {
  onStateChange?: (state: PlayerState) => void;
  onTimeUpdate?: (seconds: number) => void;
  onTrackChange?: (track: PlayerTrack) => void;
  onQueueAdvance?: (trackId: string, queueIndex: number, manual: boolean) => void;
  onTrackEnd?: () => void;
  onError?: (message: string) => void;
}

export interface LoopRegionLike {
  id?: string;
  name?: string;
  start: number;
  end: number;
  color?: string;
}

/** What the deck needs of the mixer. */
export interface DeckMixer {
  stopAllSfx(fade?: number): void;
  getMusicGainNode(): AudioNode | undefined;
}

export interface MusicPlayerOptions {
  /** The context every node lives on; the page's shared one by default. */
  context?: () => BaseAudioContext;
  /** Page clock in milliseconds. */
  clock?: () => number;
  requestFrame?: (callback: FrameRequestCallback) => number;
  cancelFrame?: (id: number) => void;
  /** A page timer; answers a cancel. */
  later?: (callback: () => void, ms: number) => void;
  preload?: (url: string) => Promise<AudioBuffer | null>;
  guess?: TempoGuess;
  mixer?: DeckMixer;
  random?: () => number;
}

export const TRACK_BUFFER_NOT_FOUND = 'Track buffer not found';
