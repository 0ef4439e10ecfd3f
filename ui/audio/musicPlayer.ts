// The page's one music deck and what its callers name: the track record, the effect types and the
// decoded-track preload.
import { MusicPlayer } from './deck/player';

export { MusicPlayer, TRACK_BUFFER_NOT_FOUND } from './deck/player';
export type {
  DeckMixer,
  LoopRegionLike,
  MusicPlayerOptions,
  PlayerEvents,
  PlayerState,
  TransitionMode,
} from './deck/player';
export type { PlayerTrack } from './deck/track';
export type { EffectType } from './deck/effectMath';
export type { RepeatMode } from './deck/queueStep';
export { EffectsChain } from './deck/effectsChain';
export { preloadTrackBuffer, createTrackPreloader } from './deck/preload';

export const musicPlayer = new MusicPlayer();
