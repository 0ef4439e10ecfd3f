// The pads' trigger for the whole page. The pads view presses and releases pads directly (the pointer's
// rules); keys and controllers reach the same trigger through the action registry (installed by the page's
// wiring), under their own rules.
import type { DeckPort } from '../audio/ports';
import { loadAudioBuffer } from '../audio/synth';
import { memoPerPair } from '../components/utils';
import { usePadFaults } from '../store/padFaults';
import { usePads } from '../store/pads';
import { createPadTrigger, type PadTrigger, type TriggerEngine } from './padTrigger';

type StoppedDeck = Pick<DeckPort, 'stop'>;

/**
 * The pads' trigger playing on `engine`, stopping `deck` where a pad asks for it: one for each mixer and
 * deck, so the pointer and the keys share what is held and still decoding.
 */
export const padTriggerOf = memoPerPair((engine: TriggerEngine, deck: StoppedDeck): PadTrigger =>
  createPadTrigger({
    engine,
    loadBuffer: loadAudioBuffer,
    stopDeck: () => deck.stop(),
    pads: () => usePads.getState(),
    faults: usePadFaults.getState(),
  }),
);

/** A pointer press of the pad at `position` of the active bank. */
export const pressPad = (trigger: PadTrigger, position: number) =>
  void trigger.trigger(position).catch((error) => console.warn('Pad press failed:', error));
