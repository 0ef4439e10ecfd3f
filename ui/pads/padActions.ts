// The pads' trigger for the whole page. The pads view presses and releases pads directly (the pointer's
// rules); keys and controllers reach the same trigger through the action registry, under their own rules.
import { AudioEngine } from '../audio/engine';
import { musicPlayer } from '../audio/musicPlayer';
import { loadAudioBuffer } from '../audio/synth';
import { Actions } from '../control/actions';
import { usePadFaults } from '../store/padFaults';
import { usePads } from '../store/pads';
import { createPadTrigger, padHandler } from './padTrigger';

export const padTrigger = createPadTrigger({
  engine: AudioEngine,
  loadBuffer: loadAudioBuffer,
  stopDeck: () => musicPlayer.stop(),
  pads: () => usePads.getState(),
  faults: usePadFaults.getState(),
});

Actions.handle({ pad: padHandler(padTrigger) });

/** A pointer press or release of the pad at `position` of the active bank. */
export const pressPad = (position: number) =>
  void padTrigger.trigger(position).catch((error) => console.warn('Pad press failed:', error));
export const releasePad = (position: number) => padTrigger.release(position);
