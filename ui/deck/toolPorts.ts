// What the hot-cue, loop and effect panels drive on the deck, handed in through the audio door.
import type { DeckPort } from '../audio/ports';
import { useDeckPort } from '../hooks/useAudio';

/** What the panels read of the deck's loaded track record; `gridOffset` they also write. */
export type ToolTrack = Partial<Pick<NonNullable<DeckPort['track']>, 'bpm' | 'gridOffset'>>;

export type ToolDeck = Pick<
  DeckPort,
  | 'getTrack'
  | 'getCurrentTime'
  | 'seek'
  | 'setLoopRegion'
  | 'clearLoop'
  | 'setEffectEnabled'
  | 'setEffectType'
  | 'setEffectDepth'
  | 'setEffectBeat'
>;

/** The deck behind the audio door. */
export const useToolDeck = (): ToolDeck => useDeckPort();

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** The deck track's tempo, 0 when it is not a finite number. */
export const trackTempo = (track: ToolTrack | null): number => (track && finite(track.bpm) ? track.bpm : 0);
