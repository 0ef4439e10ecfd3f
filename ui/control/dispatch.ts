// The page's action dispatcher: the action table on the page's deck and mixer, in the page's registry.
// Keys and controllers fire actions through `dispatchAction`; a pad key or note let go through
// `releaseAction`. The pads install their own trigger for `pad_<n>`.
import { AudioEngine } from '../audio/engine';
import { musicPlayer } from '../audio/musicPlayer';
import { createActionTable, type DeckControl, type MixerControl } from './actionTable';
import { Actions, parseAction } from './actions';

// The deck's transport is what the stand-in player lacks; until the player has it, those actions do nothing.
const player = musicPlayer as Partial<DeckControl> & Pick<DeckControl, 'stop'>;
const deck: DeckControl = {
  getState: () => player.getState?.() ?? 'stopped',
  play: () => player.play?.(),
  pause: () => player.pause?.(),
  stop: () => player.stop(),
  next: () => player.next?.(),
  prev: () => player.prev?.(),
  getRepeat: () => player.getRepeat?.() ?? 'none',
  setRepeat: (mode) => player.setRepeat?.(mode),
  getShuffle: () => player.getShuffle?.() ?? false,
  setShuffle: (on) => player.setShuffle?.(on),
  jumpToCue: (cue) => player.jumpToCue?.(cue),
};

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
