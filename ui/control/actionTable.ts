// What the actions of keys and controllers do to the deck, the buses, the banks, the scenes and the hot
// cues. The stores are read at the moment of the action; the deck and the mixer are handed in.
import type { RepeatMode } from '../audio/musicPlayer';
import type { DeckPort, MixerPort } from '../audio/ports';
import type { Cue } from '../store/cues';
import { useCues } from '../store/cues';
import { usePads } from '../store/pads';
import { useScenes } from '../store/scenes';
import { useSettings } from '../store/settings';
import type { ActionHandlers, ActionInput } from './actions';
import { BUS_SETTING, busVolumeSetter, type Bus, type BusMixer } from './busVolume';

export type { RepeatMode };

/** The music deck as the actions drive it. */
export type DeckControl = Pick<
  DeckPort,
  | 'getState'
  | 'play'
  | 'pause'
  | 'stop'
  | 'next'
  | 'prev'
  | 'getRepeat'
  | 'setRepeat'
  | 'getShuffle'
  | 'setShuffle'
  | 'jumpToCue'
>;

/** The mixer as the actions drive it. */
export type MixerControl = Pick<MixerPort, keyof BusMixer | 'stopAllSfx' | 'musicBus' | 'musicRestLevel'>;

export interface ActionTableDeps {
  deck: DeckControl;
  mixer: MixerControl;
}

const VOLUME_STEP = 0.05;
const UNMUTED = 0.85;
const FADE_OUT_S = 2;
const REPEAT_CYCLE: readonly RepeatMode[] = ['none', 'all', 'one'];
/** `cue_1` … `cue_8` that name no cue address the hot-cue slots of the current track. */
const SLOT = /^[1-8]$/;

const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

export function createActionTable({ deck, mixer }: ActionTableDeps): Partial<ActionHandlers> {
  const setBusVolume = busVolumeSetter(mixer);

  function current(bus: Bus): number {
    const v = useSettings.getState()[BUS_SETTING[bus]];
    return Number.isFinite(v) ? v : 0;
  }

  function setVolume(bus: Bus, value: number | undefined) {
    if (value !== undefined) setBusVolume(bus, value);
  }

  function busActions(bus: Bus): ActionHandlers['fixed'] {
    const rules: Record<string, (input: ActionInput) => number | undefined> = {
      vol_up: () => clamp01(current(bus) + VOLUME_STEP),
      vol_down: () => clamp01(current(bus) - VOLUME_STEP),
      mute: () => (current(bus) > 0 ? 0 : UNMUTED),
      vol_abs: ({ value }) =>
        value === undefined || !Number.isFinite(value) ? undefined : clamp01(value / 127),
    };
    return Object.fromEntries(
      Object.entries(rules).map(([name, rule]) => [
        `${bus}_${name}`,
        (input: ActionInput) => setVolume(bus, rule(input)),
      ]),
    );
  }

  function cycleRepeat() {
    const at = REPEAT_CYCLE.indexOf(deck.getRepeat());
    deck.setRepeat(REPEAT_CYCLE[(at + 1) % REPEAT_CYCLE.length]);
  }

  function moveBank(step: 1 | -1) {
    const { banks, activeBank, setActiveBank } = usePads.getState();
    const count = banks.length;
    if (count > 0) setActiveBank((((activeBank + step) % count) + count) % count);
  }

  // The timer is never cancelled: 2 s after the action the deck stops, whatever started meanwhile.
  function fadeOut() {
    const bus = mixer.musicBus();
    if (!bus) return;
    const now = bus.now();
    bus.gain.cancelScheduledValues(now);
    bus.gain.setValueAtTime(bus.gain.value, now);
    bus.gain.linearRampToValueAtTime(0, now + FADE_OUT_S);
    setTimeout(() => {
      deck.stop();
      const at = bus.now();
      bus.gain.cancelScheduledValues(at);
      bus.gain.setValueAtTime(mixer.musicRestLevel, at);
    }, FADE_OUT_S * 1000);
  }

  function findCue(id: string): Cue | undefined {
    const { cuesByTrack, currentTrackId } = useCues.getState();
    for (const cues of Object.values(cuesByTrack)) {
      const cue = Array.isArray(cues) ? cues.find((c) => c?.id === id) : undefined;
      if (cue) return cue;
    }
    if (!SLOT.test(id) || currentTrackId === null) return undefined;
    const slots = cuesByTrack[currentTrackId];
    return Array.isArray(slots) ? slots[Number(id) - 1] : undefined;
  }

  return {
    fixed: {
      play_pause: () => (deck.getState() === 'playing' ? deck.pause() : deck.play()),
      stop: () => deck.stop(),
      next: () => deck.next(),
      prev: () => deck.prev(),
      stop_all: () => {
        mixer.stopAllSfx(0.05);
        deck.stop();
      },
      fade_out: fadeOut,
      loop_toggle: cycleRepeat,
      repeat_toggle: cycleRepeat,
      shuffle_toggle: () => deck.setShuffle(!deck.getShuffle()),
      ...busActions('music'),
      ...busActions('sfx'),
      ...busActions('master'),
      bank_next: () => moveBank(1),
      bank_prev: () => moveBank(-1),
    },
    cue: (id) => {
      const cue = findCue(id);
      if (cue) deck.jumpToCue(cue);
    },
    scene: (id) => {
      const scene = useScenes.getState().scenes.find((s) => s.id === id);
      if (!scene) return;
      const pads = usePads.getState();
      pads.loadScene(pads.activeBank, scene.pads, scene.name);
      useScenes.getState().setActiveScene(id);
    },
  };
}
