import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { newSceneFromPads } from './sceneSnapshot';
import type { Pad } from './pads';
import type { Scene } from './scenes';
import { envelope, restart, startWith, stored, storedText, type StoreModule } from '../testing/stores';

let stores: StoreModule;
const scenes = () => stores.useScenes.getState();
const storedScenes = () =>
  (stored('halvix-scenes-v2') as { state: { scenes: Scene[]; activeSceneId: unknown } }).state;

const userSource = (extra: object = {}) => ({
  kind: 'user' as const,
  name: 'Horn',
  dataUrl: 'asset://localhost/user_media/horn.wav',
  duration: 0,
  size: '12 KB',
  date: '2026-01-01T00:00:00.000Z',
  badge: 'audio/wav',
  ...extra,
});

function fillPads() {
  const pads = stores.usePads.getState();
  pads.setPad(0, 0, { source: userSource({ peaks: [0.1, 0.5] }), label: 'Horn', mode: 'kill' });
  pads.setPad(1, 3, { source: userSource({ name: 'Gong' }), label: 'Gong' });
  pads.setBankMeta(0, { name: 'Hits' });
  pads.setActiveBank(1);
}

const saveFromPads = (now: number) => scenes().createScene(newSceneFromPads(stores.usePads.getState(), now));

beforeEach(async () => {
  stores = await startWith();
  vi.useFakeTimers({ now: 1_700_000_000_000, toFake: ['Date'] });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('saving the pads as a scene', () => {
  it('keeps every bank and the active bank as seven-field snapshots, the names, and the fixed texts', () => {
    fillPads();
    const extra = { ...stores.usePads.getState().banks[1][3], playing: true } as Pad;
    stores.usePads.setState((s) => ({
      banks: [s.banks[0], [...s.banks[1].slice(0, 3), extra, ...s.banks[1].slice(4)], ...s.banks.slice(2)],
    }));

    const id = saveFromPads(Date.now());
    const [scene] = scenes().scenes;
    expect(id).toBe('scene-1700000000000');
    expect(Object.keys(scene)).toEqual([
      'id',
      'name',
      'description',
      'icon',
      'color',
      'category',
      'pads',
      'banks',
      'bankMeta',
      'tracks',
      'shortcuts',
      'createdAt',
    ]);
    expect(scene).toMatchObject({
      id,
      name: 'Custom Scene',
      description: 'User-created scene',
      icon: '✨',
      color: '#3B82F6',
      category: 'Custom',
      tracks: [],
      shortcuts: {},
      createdAt: 1_700_000_000_000,
      bankMeta: { 0: { name: 'Hits' } },
    });
    expect(scene.banks).toHaveLength(4);
    expect(scene.pads[3].label).toBe('Gong');
    expect(Object.keys(scene.pads[3])).toEqual([
      'id',
      'label',
      'color',
      'icon',
      'mode',
      'source',
      'settings',
    ]);
    expect(scene.banks![0][0]).toMatchObject({ label: 'Horn', mode: 'kill' });
    expect(scenes().activeSceneId).toBeNull();
  });

  it('an active bank that does not exist gives an empty pads list', () => {
    stores.usePads.setState({ activeBank: 9 });
    saveFromPads(1);
    expect(scenes().scenes[0].pads).toEqual([]);
    expect(scenes().scenes[0].banks).toHaveLength(4);
  });

  it('stores the scene pads without peaks, the banks as they are, and reads them back at the next start', async () => {
    fillPads();
    stores.usePads.getState().setActiveBank(0);
    saveFromPads(5);
    expect(scenes().scenes[0].pads[0].source).toHaveProperty('peaks');
    const saved = storedScenes();
    expect(saved.scenes[0].pads[0].source).not.toHaveProperty('peaks');
    expect(saved.scenes[0].pads[0].source).toMatchObject({ name: 'Horn', dataUrl: userSource().dataUrl });
    expect(saved.scenes[0].banks![0][0].source).toHaveProperty('peaks');
    expect(JSON.parse(storedText('halvix-scenes-v2')!).version).toBe(0);

    scenes().setActiveScene('scene-5');
    stores = await restart();
    expect(scenes().scenes).toHaveLength(1);
    expect(scenes().activeSceneId).toBe('scene-5');
    expect(scenes().scenes[0].pads[0].source).not.toHaveProperty('peaks');
  });
});

describe('scene actions', () => {
  const record = (patch: Partial<Scene> = {}) =>
    ({ ...newSceneFromPads(stores.usePads.getState(), 1), ...patch }) as Scene;

  it('createScene takes the given id, or makes one, and always stamps createdAt itself', () => {
    expect(scenes().createScene({ ...record({ id: 'a' }), createdAt: 42 })).toBe('a');
    const noId: Partial<Scene> = record();
    delete noId.id;
    const made = scenes().createScene(noId as Scene);
    expect(made).toMatch(/\S/);
    expect(made).not.toBe('a');
    expect(scenes().scenes.map((s) => [s.id, s.createdAt])).toEqual([
      ['a', 1_700_000_000_000],
      [made, 1_700_000_000_000],
    ]);
    expect(Object.keys(scenes().scenes[1])[0]).toBe('id');
  });

  it('overwrite and edit lay fields over the scene, keeping its place, createdAt and active mark', () => {
    scenes().createScene(record({ id: 'a' }));
    scenes().createScene(record({ id: 'b' }));
    scenes().setActiveScene('a');
    vi.setSystemTime(1_800_000_000_000);
    fillPads();
    scenes().updateScene('a', { banks: [[]], name: 'Main Set', icon: '🔥' });
    scenes().updateScene('nobody', { name: 'x' });
    const [a, b] = scenes().scenes;
    expect(a).toMatchObject({
      id: 'a',
      name: 'Main Set',
      icon: '🔥',
      banks: [[]],
      createdAt: 1_700_000_000_000,
    });
    expect(b.name).toBe('Custom Scene');
    expect(scenes().activeSceneId).toBe('a');
  });

  it('two scenes of one id are updated and deleted together; deleting the active one clears the mark', () => {
    for (const id of ['same', 'other', 'same']) scenes().createScene(record({ id }));
    scenes().setActiveScene('same');
    scenes().updateScene('same', { name: 'Twin' });
    expect(scenes().scenes.map((s) => s.name)).toEqual(['Twin', 'Custom Scene', 'Twin']);
    scenes().deleteScene('other');
    expect(scenes().activeSceneId).toBe('same');
    scenes().deleteScene('same');
    expect(scenes()).toMatchObject({ scenes: [], activeSceneId: null });
    expect(storedScenes()).toEqual({ scenes: [], activeSceneId: null });
  });

  it('setActiveScene takes any id without checking it', () => {
    scenes().setActiveScene('scene-404');
    expect(scenes().activeSceneId).toBe('scene-404');
  });
});

describe('stored scenes from elsewhere', () => {
  it('drops entries that are not objects and keeps odd-typed scenes as stored', async () => {
    const odd = { id: 'odd', name: 42, category: null, pads: 'none', banks: 7 };
    stores = await startWith({
      'halvix-scenes-v2': envelope({ scenes: [odd, null, 'x', 3, [1]], activeSceneId: 'odd' }),
    });
    expect(scenes().scenes).toEqual([odd]);
    expect(scenes().activeSceneId).toBe('odd');
  });

  it.each([
    ['a list that is not one', { scenes: { a: 1 }, activeSceneId: 5 }],
    ['an envelope without state', undefined],
  ])('%s leaves the initial state and working actions', async (_what, state) => {
    stores = await startWith({ 'halvix-scenes-v2': envelope(state) });
    expect(scenes()).toMatchObject({ scenes: [], activeSceneId: null });
    scenes().setActiveScene('x');
    expect(scenes().activeSceneId).toBe('x');
  });
});
