import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { envelope, flush, restart, startWith, stored, storedText, type StoreModule } from '../testing/stores';

type PersistedName =
  | 'useLibrary'
  | 'usePads'
  | 'usePlaylists'
  | 'useScenes'
  | 'useCues'
  | 'useShortcuts'
  | 'useMidi'
  | 'useSettings'
  | 'useLayout';

const KEYS: [PersistedName, string][] = [
  ['useLibrary', 'halvix-library-v2'],
  ['usePads', 'halvix-pads-v3'],
  ['usePlaylists', 'halvix-playlists-v2'],
  ['useScenes', 'halvix-scenes-v2'],
  ['useCues', 'halvix-cues-v2'],
  ['useShortcuts', 'halvix-shortcuts-v2'],
  ['useMidi', 'halvix-midi-v2'],
  ['useSettings', 'halvix-settings-v2'],
  ['useLayout', 'halvix-layout-v2'],
];

interface AnyStore {
  getState(): object;
  getInitialState(): object;
  setState(partial: object): void;
}

const storeOf = (stores: StoreModule, name: PersistedName) => stores[name] as unknown as AnyStore;

const dataOf = (state: object) =>
  Object.fromEntries(Object.entries(state).filter(([, value]) => typeof value !== 'function'));

// Every member anew, equal in value, and one more member: a change whatever the store persists.
let probes = 0;
const changed = (state: object) => ({ ...JSON.parse(JSON.stringify(dataOf(state))), probe: ++probes });

let warn: ReturnType<typeof vi.spyOn>;
let error: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  error = vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => vi.restoreAllMocks());

describe('stored envelope', () => {
  it.each(KEYS)('%s starts from its initial state and its first change writes %s', async (name, key) => {
    const stores = await startWith();
    const store = storeOf(stores, name);
    const initial = dataOf(store.getInitialState());
    expect(dataOf(store.getState())).toEqual(initial);
    expect(storedText(key)).toBeNull();

    store.setState(changed(store.getState()));

    const text = storedText(key)!;
    expect(Object.keys(JSON.parse(text))).toEqual(['state', 'version']);
    expect(text).toBe(JSON.stringify(JSON.parse(text)));
    expect(JSON.parse(text).version).toBe(0);
  });

  it.each(KEYS)(
    '%s is not written for updates that keep its members, and once for many changes in a frame',
    async (name, key) => {
      const stores = await startWith();
      const setItem = vi.spyOn(Storage.prototype, 'setItem');
      const writes = () => setItem.mock.calls.filter(([k]) => k === key);
      const store = storeOf(stores, name);
      store.setState({});
      store.setState({ ...store.getState() });
      flush();
      expect(writes()).toHaveLength(0);

      store.setState(changed(store.getState()));
      store.setState(changed(store.getState()));
      store.setState(changed(store.getState()));
      flush();
      expect(writes()).toHaveLength(1);
    },
  );

  it('stores only what each store persists', async () => {
    const stores = await startWith();
    stores.useMidi.getState().setEnabled(false);
    stores.useMidi.getState().setLearnTarget('pad_0');
    stores.useMidi.getState().setLastEvent({ kind: 'note', number: 36, channel: 0, value: 100, device: 'A' });
    stores.useShortcuts.getState().setLearnTarget('stop');
    stores.useLibrary.setState({ tracks: [] });
    stores.usePads.setState({ banks: [...stores.usePads.getState().banks] });

    expect(Object.keys(stored('halvix-midi-v2') as object)).toEqual(['state', 'version']);
    expect((stored('halvix-midi-v2') as { state: object }).state).toEqual({
      bindings: [],
      enabled: false,
      presets: [],
    });
    expect((stored('halvix-shortcuts-v2') as { state: { learnTarget: string } }).state.learnTarget).toBe(
      'stop',
    );
    expect((stored('halvix-library-v2') as { state: object }).state).toEqual({ tracks: [] });
    expect(Object.keys((stored('halvix-pads-v3') as { state: object }).state)).toEqual([
      'banks',
      'bankMeta',
      'activeBank',
    ]);
  });

  it('never stores the peaks of a pad source, except inside a scene bank', async () => {
    const stores = await startWith();
    const pad = stores.usePads.getState().banks[0][0];
    const user = {
      ...pad,
      source: {
        kind: 'user' as const,
        name: 'a',
        dataUrl: 'x',
        duration: 0,
        size: '1 KB',
        date: '',
        badge: 'audio',
        peaks: [1, 2],
      },
    };
    stores.usePads.setState({ banks: [[user]] });
    stores.useScenes.setState({
      scenes: [
        {
          id: 's',
          name: 'S',
          description: '',
          icon: '',
          color: '',
          category: '',
          pads: [user],
          banks: [[user]],
          bankMeta: {},
          tracks: [],
          shortcuts: {},
          createdAt: 0,
        },
      ],
    });

    const pads = stored('halvix-pads-v3') as { state: { banks: [[{ source: object }]] } };
    expect(pads.state.banks[0][0].source).not.toHaveProperty('peaks');
    expect(stores.usePads.getState().banks[0][0].source).toHaveProperty('peaks');
    const scenes = stored('halvix-scenes-v2') as {
      state: { scenes: [{ pads: [{ source: object }]; banks: [[{ source: object }]] }] };
    };
    expect(scenes.state.scenes[0].pads[0].source).not.toHaveProperty('peaks');
    expect(scenes.state.scenes[0].banks[0][0].source).toHaveProperty('peaks');
  });
});

describe('rehydration', () => {
  it('lays a partial stored state over the initial one', async () => {
    const { useLayout } = await startWith({ 'halvix-layout-v2': envelope({ leftWidth: 120 }) });
    expect(useLayout.getState()).toEqual({ leftCollapsed: false, rightCollapsed: false, leftWidth: 120 });
    expect(error).not.toHaveBeenCalled();
  });

  it('keeps the initial state for a foreign version, logs once, and rewrites with version 0', async () => {
    const { useLayout } = await startWith({ 'halvix-layout-v2': envelope({ leftWidth: 120 }, 1) });
    expect(useLayout.getState().leftWidth).toBe(96);
    expect(error).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith(
      "State loaded from storage couldn't be migrated since no migrate function was provided",
    );
    expect(window.localStorage.getItem('halvix-layout-v2')).toBe(envelope({ leftWidth: 120 }, 1));

    useLayout.setState({ leftWidth: 100 });
    expect(stored('halvix-layout-v2')).toEqual({
      state: { leftCollapsed: false, rightCollapsed: false, leftWidth: 100 },
      version: 0,
    });
  });

  it('keeps the initial state silently for text that is not JSON, until the next write', async () => {
    const { useSettings } = await startWith({ 'halvix-settings-v2': '{not json' });
    expect(useSettings.getState().masterVolume).toBe(0.85);
    expect(warn).not.toHaveBeenCalled();
    expect(error).not.toHaveBeenCalled();
    expect(window.localStorage.getItem('halvix-settings-v2')).toBe('{not json');
    useSettings.getState().set('masterVolume', 0.5);
    expect((stored('halvix-settings-v2') as { state: { masterVolume: number } }).state.masterVolume).toBe(
      0.5,
    );
  });

  it('damages one store only', async () => {
    const stores = await startWith({
      'halvix-settings-v2': 'garbage',
      'halvix-layout-v2': envelope({ leftWidth: 130 }),
    });
    expect(stores.useSettings.getState().masterVolume).toBe(0.85);
    expect(stores.useLayout.getState().leftWidth).toBe(130);
  });

  // The plain shallow merge would take each of these members as stored; a damaged member falls back to
  // its initial value instead, and the rest of the stored state is kept.
  it.each<[string, PersistedName, string, object, Record<string, unknown>]>([
    [
      'a text where a number belongs',
      'useSettings',
      'halvix-settings-v2',
      { masterVolume: 'loud', musicVolume: 0.4 },
      { masterVolume: 0.85, musicVolume: 0.4 },
    ],
    [
      'a null number',
      'useLayout',
      'halvix-layout-v2',
      { leftWidth: null, leftCollapsed: true },
      { leftWidth: 96, leftCollapsed: true },
    ],
    [
      'bindings that are not a list',
      'useShortcuts',
      'halvix-shortcuts-v2',
      { bindings: 'x', learnTarget: 'stop' },
      { learnTarget: 'stop' },
    ],
    [
      'a key binding without a key',
      'useShortcuts',
      'halvix-shortcuts-v2',
      { bindings: [{ id: 'a', action: 'a' }] },
      {},
    ],
    [
      'a learn target that is an object',
      'useShortcuts',
      'halvix-shortcuts-v2',
      { learnTarget: {} },
      { learnTarget: null },
    ],
    [
      'a null MIDI binding',
      'useMidi',
      'halvix-midi-v2',
      { bindings: [null], enabled: false },
      { bindings: [], enabled: false },
    ],
    [
      'a preset holding a bad binding',
      'useMidi',
      'halvix-midi-v2',
      { presets: [{ id: 'p', name: 'P', bindings: [{ action: 1 }] }] },
      { presets: [] },
    ],
    [
      'an object where a list belongs',
      'usePads',
      'halvix-pads-v3',
      { banks: {}, activeBank: 2 },
      { activeBank: 2 },
    ],
    [
      'a list where an object belongs',
      'useCues',
      'halvix-cues-v2',
      { cuesByTrack: [], currentTrackId: 't' },
      { cuesByTrack: {}, currentTrackId: 't' },
    ],
    ['a text that would replace an action', 'useSettings', 'halvix-settings-v2', { set: 'x' }, {}],
  ])('drops %s', async (_what, name, key, state, expected) => {
    const stores = await startWith({ [key]: envelope(state) });
    const store = storeOf(stores, name);
    const initial = dataOf(store.getInitialState());
    expect(dataOf(store.getState())).toEqual({ ...initial, ...expected });
    expect(Object.values(store.getState()).filter((v) => typeof v === 'function')).toHaveLength(
      Object.values(store.getInitialState()).filter((v) => typeof v === 'function').length,
    );
  });

  it.each([
    ['a state that is a text', '{"state":"abc","version":0}'],
    ['an envelope without state', '{"version":0}'],
    ['a JSON number', '5'],
    ['JSON null', 'null'],
  ])('takes the initial state for %s', async (_what, text) => {
    const { useLayout } = await startWith({ 'halvix-layout-v2': text });
    expect(useLayout.getState()).toEqual({ leftCollapsed: false, rightCollapsed: false, leftWidth: 96 });
  });

  it('keeps stored members the initial state lacks, and members without a version', async () => {
    const { useSettings } = await startWith({
      'halvix-settings-v2': JSON.stringify({ state: { extra: 7, quantizeEnabled: false } }),
    });
    expect(useSettings.getState()).toMatchObject({ extra: 7, quantizeEnabled: false });
  });

  it('starts the MIDI learn target, the last message and the playing flag afresh', async () => {
    const stores = await startWith({
      'halvix-midi-v2': envelope({ learnTarget: 'pad_0', lastEvent: { kind: 'note' }, enabled: false }),
      'halvix-playlists-v2': envelope({ isPlaying: true, queue: ['a'], queueIndex: 0 }),
    });
    expect(stores.useMidi.getState()).toMatchObject({ learnTarget: null, lastEvent: null, enabled: false });
    expect(stores.usePlaylists.getState()).toMatchObject({ isPlaying: false, queue: ['a'], queueIndex: 0 });
  });
});

describe('full storage', () => {
  it('keeps the change in memory, warns with the key and leaves the stored value', async () => {
    const before = envelope({ banks: [], bankMeta: {}, activeBank: 1 });
    const stores = await startWith({ 'halvix-pads-v3': before });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });

    stores.usePads.setState({ activeBank: 3 });
    flush();

    expect(stores.usePads.getState().activeBank).toBe(3);
    expect(warn).toHaveBeenCalledWith('Storage quota exceeded for "halvix-pads-v3"');
    expect(window.localStorage.getItem('halvix-pads-v3')).toBe(before);
  });

  // Writes happen at the frame, after the action has returned: the error is logged with its key, and the
  // change stays in memory.
  it('logs any other write error with the key, and the next change writes', async () => {
    const stores = await startWith();
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(() => stores.useLayout.setState({ leftWidth: 80 })).not.toThrow();
    flush();
    expect(stores.useLayout.getState().leftWidth).toBe(80);
    expect(error).toHaveBeenCalledWith(
      'The stored value of "halvix-layout-v2" could not be written:',
      expect.objectContaining({ name: 'SecurityError' }),
    );
    setItem.mockRestore();
    stores.useLayout.setState({ leftWidth: 90 });
    expect((stored('halvix-layout-v2') as { state: { leftWidth: number } }).state.leftWidth).toBe(90);
  });

  it('logs a value that cannot be serialised, and the other stores are written', async () => {
    const stores = await startWith();
    stores.useLayout.setState({ leftWidth: 1n as unknown as number });
    stores.useSettings.getState().set('masterVolume', 0.3);
    flush();
    expect(error).toHaveBeenCalledWith(
      'The stored value of "halvix-layout-v2" could not be serialised:',
      expect.any(TypeError),
    );
    expect(storedText('halvix-layout-v2')).toBeNull();
    expect((stored('halvix-settings-v2') as { state: { masterVolume: number } }).state.masterVolume).toBe(
      0.3,
    );
  });
});

describe('one-time reset', () => {
  const run = async (): Promise<StoreModule> => {
    const stores = await restart();
    const { resetStorageOnce } = await import('./reset');
    resetStorageOnce();
    return stores;
  };

  it.each([
    ['missing', undefined, true],
    ['empty', '', true],
    ['"true"', 'true', false],
    ['any other text', 'done', false],
  ])('with the marker %s', async (_what, marker, clears) => {
    window.localStorage.clear();
    window.localStorage.setItem('halvix-settings-v1', 'old');
    if (marker !== undefined) window.localStorage.setItem('halvix-cleaned-v2', marker);

    await run();

    expect(window.localStorage.getItem('halvix-settings-v1')).toBe(clears ? null : 'old');
    expect(window.localStorage.getItem('halvix-cleaned-v2')).toBe(clears ? 'true' : marker);
  });

  it('leaves the running stores on the old values; only changed stores keep them', async () => {
    await startWith({
      'halvix-layout-v2': envelope({ leftWidth: 140 }),
      'halvix-settings-v2': envelope({ masterVolume: 0.2 }),
    });
    const first = await run();
    expect(first.useLayout.getState().leftWidth).toBe(140);
    expect(first.useSettings.getState().masterVolume).toBe(0.2);
    first.useSettings.getState().set('musicVolume', 0.6);

    const second = await run();
    expect(second.useSettings.getState()).toMatchObject({ masterVolume: 0.2, musicVolume: 0.6 });
    expect(second.useLayout.getState().leftWidth).toBe(96);
  });
});
