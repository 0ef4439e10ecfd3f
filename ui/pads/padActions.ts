// The pads' trigger for the whole page, and the pad actions it answers in the action registry, so the
// pads view, keys and controllers all reach the same starts and stops.
import { AudioEngine } from '../audio/engine';
import { musicPlayer } from '../audio/musicPlayer';
import { loadAudioBuffer } from '../audio/synth';
import { Actions, padAction } from '../control/actions';
import { usePadFaults } from '../store/padFaults';
import { usePads } from '../store/pads';
import { createPadTrigger } from './padTrigger';

export const padTrigger = createPadTrigger({
  engine: AudioEngine,
  loadBuffer: loadAudioBuffer,
  stopDeck: () => musicPlayer.stop(),
  pads: () => usePads.getState(),
  faults: usePadFaults.getState(),
});

Actions.handle({
  pad: (position, { phase }) => {
    if (phase === 'press') void padTrigger.trigger(position);
    else padTrigger.release(position);
  },
});

/** A press or a release of the pad at `position` of the active bank, through the registry. */
export const pressPad = (position: number) => Actions.run(padAction(position), { phase: 'press' });
export const releasePad = (position: number) => Actions.run(padAction(position), { phase: 'release' });
