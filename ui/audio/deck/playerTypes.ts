// The deck's options; its public shapes are in the ports.
import type { SharedRoad } from './preload';
import type { TempoGuess } from './tempo';
import type { DeckMixer } from '../ports';

export type { LoopRegionLike, PlayerEvents, PlayerState, TransitionMode } from '../ports';

export type { DeckMixer };

export interface MusicPlayerOptions {
  /** The context every node lives on; the page's shared one by default. */
  context?: () => BaseAudioContext;
  /** Page clock in milliseconds (the scratch loop's steps). */
  clock?: () => number;
  requestFrame?: (callback: FrameRequestCallback) => number;
  cancelFrame?: (id: number) => void;
  /** A page timer; answers a cancel. */
  later?: (callback: () => void, ms: number) => void;
  preload?: (url: string) => Promise<AudioBuffer | null>;
  /** One decoding of a track, head first (`hint`: the length the library knows); over `preload` when absent. */
  road?: (url: string, hint: number) => SharedRoad;
  /** Why the last read or decode of a url failed, for the operator. */
  failure?: (url: string) => string | undefined;
  guess?: TempoGuess;
  mixer?: DeckMixer;
  random?: () => number;
}

export const TRACK_BUFFER_NOT_FOUND = 'Track buffer not found';
