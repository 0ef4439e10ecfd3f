// The page's action dispatcher: the action table on the page's deck and mixer, in the page's registry.
// Keys and controllers fire actions through `dispatchAction`; a pad key or note let go through
// `releaseAction`. The pads install their own trigger for `pad_<n>`.
import { AudioEngine } from '../audio/engine';
import { musicPlayer } from '../audio/musicPlayer';
import { createActionTable, type DeckControl, type MixerControl } from './actionTable';
import { Actions, parseAction } from './actions';

const deck: DeckControl = musicPlayer;

const mixer: MixerControl = {
  stopAllSfx: (fade) => AudioEngine.stopAllSfx(fade),
  setMasterVolume: (v) => AudioEngine.setMasterVolume(v),
  setMusicVolume: (v) => AudioEngine.setMusicVolume(v),
  setSfxBusVolume: (v) => AudioEngine.setSfxBusVolume(v),
  musicBus: () => {
    const gain = AudioEngine.initialized ? AudioEngine.musicGain : undefined;
    return gain && { gain: gain.gain, now: () => gain.context.currentTime };
  },
  musicRestLevel: () => AudioEngine.musicRestLevel,
};

Actions.handle(createActionTable({ deck, mixer }));

/** Runs an action of a key (no value) or a controller (its value byte, 0-127). Never fails. */
export function dispatchAction(action: string, value?: number): void {
  Actions.run(action, value === undefined ? { phase: 'press' } : { phase: 'press', value });
}

/** A key or controller let go: a `pad_<n>` stops its hold pad in the active bank; anything else does nothing. */
export function releaseAction(action: string): void {
  if (parseAction(action)?.kind === 'pad') Actions.run(action, { phase: 'release' });
}
