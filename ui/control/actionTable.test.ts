import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useCues, type Cue } from '../store/cues';
import { createBank, usePads } from '../store/pads';
import { useScenes } from '../store/scenes';
import { useSettings } from '../store/settings';
import { createActionTable, type DeckControl, type RepeatMode } from './actionTable';
import { createActionRegistry, FIXED_ACTIONS } from './actions';

const round = (v: unknown) => (typeof v === 'number' ? Math.round(v * 1e6) / 1e6 : v);

/** Deck and mixer as fakes writing one log; the stores are the page's own. */
function world() {
  const log: string[] = [];
  const note =
    (name: string) =>
    (...args: unknown[]) =>
      void log.push(`${name}(${args.map(round).join(',')})`);
  let state: ReturnType<DeckControl['getState']> = 'stopped';
  let repeat: RepeatMode = 'none';
  let shuffle = false;
  const deck: DeckControl = {
    getState: () => state,
    play: () => ((state = 'playing'), note('play')()),
    pause: () => ((state = 'paused'), note('pause')()),
    stop: () => ((state = 'stopped'), note('stop')()),
    next: note('next'),
    prev: note('prev'),
    getRepeat: () => repeat,
    setRepeat: (mode) => ((repeat = mode), note('setRepeat')(mode)),
    getShuffle: () => shuffle,
    setShuffle: (on) => ((shuffle = on), note('setShuffle')(on)),
    jumpToCue: (cue) => note('jumpToCue')((cue as Cue).id),
  };
  const gain = {
    value: 0.7,
    cancelScheduledValues: vi.fn(),
    setValueAtTime: vi.fn((v: number) => void (gain.value = v)),
    linearRampToValueAtTime: vi.fn(),
  };
  let graph = true;
  const mixer = {
    stopAllSfx: note('stopAllSfx'),
    setMasterVolume: note('setMasterVolume'),
    setMusicVolume: note('setMusicVolume'),
    setSfxBusVolume: note('setSfxBusVolume'),
    musicBus: () => (graph ? { gain, now: () => 10 } : undefined),
    musicRestLevel: 0.6,
  };
  const registry = createActionRegistry();
  registry.handle(createActionTable({ deck, mixer }));
  return {
    log,
    gain,
    run: (id: string, value?: number) => registry.run(id, { phase: 'press', value }),
    deck: { playing: () => (state = 'playing'), repeat: (m: RepeatMode) => (repeat = m) },
    noGraph: () => (graph = false),
  };
}

const cue = (id: string, time: number): Cue => ({ id, time, name: `Cue ${id}`, color: '#3B82F6' });

beforeEach(() => {
  usePads.setState(usePads.getInitialState(), true);
  useScenes.setState(useScenes.getInitialState(), true);
  useSettings.setState(useSettings.getInitialState(), true);
  useCues.setState({
    currentTrackId: 't2',
    cuesByTrack: { t1: [cue('a', 5)], t2: [cue('b', 9), cue('c', 12)] },
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

type Row = {
  id: string;
  value?: number;
  given?: (w: ReturnType<typeof world>) => void;
  log: string[];
  settings?: Partial<Record<'musicVolume' | 'sfxVolume' | 'masterVolume', number>>;
  bank?: number;
};

const bus = (
  name: 'music' | 'sfx' | 'master',
  setter: string,
  key: 'musicVolume' | 'sfxVolume' | 'masterVolume',
) => [
  {
    id: `${name}_vol_up`,
    given: () => useSettings.getState().set(key, 1),
    log: [`${setter}(1)`],
    settings: { [key]: 1 },
  },
  { id: `${name}_vol_up`, given: () => useSettings.getState().set(key, 0.4), log: [`${setter}(0.45)`] },
  {
    id: `${name}_vol_down`,
    given: () => useSettings.getState().set(key, 0),
    log: [`${setter}(0)`],
    settings: { [key]: 0 },
  },
  {
    id: `${name}_mute`,
    given: () => useSettings.getState().set(key, 0.4),
    log: [`${setter}(0)`],
    settings: { [key]: 0 },
  },
  {
    id: `${name}_mute`,
    given: () => useSettings.getState().set(key, 0),
    log: [`${setter}(0.85)`],
    settings: { [key]: 0.85 },
  },
  { id: `${name}_vol_abs`, value: 127, log: [`${setter}(1)`], settings: { [key]: 1 } },
  { id: `${name}_vol_abs`, value: 0, log: [`${setter}(0)`], settings: { [key]: 0 } },
  {
    id: `${name}_vol_abs`,
    given: () => useSettings.getState().set(key, 0.3),
    log: [],
    settings: { [key]: 0.3 },
  },
];

const fourBanks = () => usePads.setState({ banks: [createBank(), createBank(), createBank(), createBank()] });

const ROWS: Row[] = [
  { id: 'play_pause', log: ['play()'] },
  { id: 'play_pause', given: (w) => w.deck.playing(), log: ['pause()'] },
  { id: 'stop', log: ['stop()'] },
  { id: 'next', log: ['next()'] },
  { id: 'prev', log: ['prev()'] },
  { id: 'stop_all', log: ['stopAllSfx(0.05)', 'stop()'] },
  { id: 'loop_toggle', log: ['setRepeat(all)'] },
  { id: 'repeat_toggle', given: (w) => w.deck.repeat('all'), log: ['setRepeat(one)'] },
  { id: 'repeat_toggle', given: (w) => w.deck.repeat('one'), log: ['setRepeat(none)'] },
  { id: 'shuffle_toggle', log: ['setShuffle(true)'] },
  ...bus('music', 'setMusicVolume', 'musicVolume'),
  ...bus('sfx', 'setSfxBusVolume', 'sfxVolume'),
  ...bus('master', 'setMasterVolume', 'masterVolume'),
  { id: 'bank_next', given: () => (fourBanks(), usePads.getState().setActiveBank(3)), log: [], bank: 0 },
  { id: 'bank_prev', given: fourBanks, log: [], bank: 3 },
  { id: 'cue_c', log: ['jumpToCue(c)'] },
  { id: 'cue_a', log: ['jumpToCue(a)'] }, // a cue of another track: the loaded track seeks to its time
  { id: 'cue_2', log: ['jumpToCue(c)'] }, // hot-cue slot 2 of the current track
  { id: 'cue_3', log: [] },
  { id: 'cue_gone', log: [] },
  { id: 'scene_gone', log: [] },
  { id: 'volume_up', log: [] },
];

describe('action table', () => {
  it.each(ROWS.map((row) => [row.id + (row.value === undefined ? '' : ` ${row.value}`), row] as const))(
    '%s',
    (_name, { id, value, given, log, settings, bank }) => {
      const w = world();
      given?.(w);
      w.run(id, value);
      expect(w.log).toEqual(log);
      if (settings) expect(useSettings.getState()).toMatchObject(settings);
      if (bank !== undefined) expect(usePads.getState().activeBank).toBe(bank);
    },
  );

  it('covers every action without a parameter (fade_out has its own test, with its timer)', () => {
    for (const id of FIXED_ACTIONS.filter((a) => a !== 'fade_out'))
      expect(ROWS.map((r) => r.id)).toContain(id);
  });

  it('a volume step is added to the stored value without snapping; the engine gets the same value', () => {
    const w = world();
    useSettings.getState().set('musicVolume', 0.83);
    w.run('music_vol_up');
    w.run('music_vol_up');
    expect(useSettings.getState().musicVolume).toBeCloseTo(0.93, 9);
    expect(w.log).toEqual(['setMusicVolume(0.88)', 'setMusicVolume(0.93)']);
  });

  it('loop_toggle then repeat_toggle from none leave the repeat mode at one', () => {
    const w = world();
    w.run('loop_toggle');
    w.run('repeat_toggle');
    expect(w.log).toEqual(['setRepeat(all)', 'setRepeat(one)']);
  });

  it('a scene replaces the active bank and takes its name; a deleted scene does nothing', () => {
    const w = world();
    const pads = createBank().map((p) => ({ ...p, label: `S${p.id}` }));
    const id = useScenes.getState().createScene({
      name: 'Finale',
      description: '',
      icon: '🎬',
      color: '#fff',
      category: '',
      pads,
      banks: [pads],
      bankMeta: {},
      tracks: [],
      shortcuts: {},
    });
    usePads.getState().setActiveBank(2);
    w.run(`scene_${id}`);
    const state = usePads.getState();
    expect(state.banks[2].map((p) => p.label)).toEqual(pads.map((p) => p.label));
    expect(state.bankMeta[2]?.name).toBe('Finale');
    expect(state.banks[0][0].label).not.toBe('S0');
    expect(useScenes.getState().activeSceneId).toBe(id);

    useScenes.getState().deleteScene(id);
    useScenes.getState().setActiveScene('other');
    w.run(`scene_${id}`);
    expect(useScenes.getState().activeSceneId).toBe('other');
  });

  it('a removed cue does nothing, although its binding stays', () => {
    const w = world();
    useCues.setState({ cuesByTrack: { t2: [cue('c', 12)] } });
    w.run('cue_b');
    expect(w.log).toEqual([]);
  });

  it('fade_out ramps the music to 0 over 2 s; 2 s later the deck stops and the bus rests again', () => {
    vi.useFakeTimers();
    const w = world();
    w.run('fade_out');
    expect(w.gain.cancelScheduledValues).toHaveBeenCalledWith(10);
    expect(w.gain.setValueAtTime).toHaveBeenCalledWith(0.7, 10);
    expect(w.gain.linearRampToValueAtTime).toHaveBeenCalledWith(0, 12);
    vi.advanceTimersByTime(1000);
    w.run('play_pause'); // a track started meanwhile is stopped all the same
    vi.advanceTimersByTime(999);
    expect(w.log).toEqual(['play()']);
    vi.advanceTimersByTime(1);
    expect(w.log).toEqual(['play()', 'stop()']);
    expect(w.gain.value).toBe(0.6);
  });

  it('fade_out before the mixer exists does nothing', () => {
    vi.useFakeTimers();
    const w = world();
    w.noGraph();
    w.run('fade_out');
    vi.runAllTimers();
    expect(w.log).toEqual([]);
  });
});
