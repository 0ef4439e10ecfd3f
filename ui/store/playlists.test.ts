import { beforeEach, describe, expect, it } from 'vitest';
import { usePlaylists, type PlaylistsState } from './playlists';
import { envelope, restart, startWith, stored } from '../testing/stores';

const KEY = 'halvix-playlists-v2';
const store = () => usePlaylists.getState();

beforeEach(() => usePlaylists.setState(usePlaylists.getInitialState(), true));

describe('queue index rules', () => {
  type Act = (s: PlaylistsState) => void;
  it.each<[string, string[], number, Act, string[], number]>([
    ['add two to an empty queue', [], -1, (s) => s.addToQueue(['A', 'B']), ['A', 'B'], 0],
    ['add nothing to an empty queue', [], -1, (s) => s.addToQueue([]), [], -1],
    ['add with a current item', ['A'], 0, (s) => s.addToQueue(['A']), ['A', 'A'], 0],
    ['add after the current item was lost', ['A'], -1, (s) => s.addToQueue(['B']), ['A', 'B'], 0],
    ['remove before the current item', ['A', 'B', 'C'], 1, (s) => s.removeFromQueue(0), ['B', 'C'], 0],
    ['remove the current item', ['A', 'B', 'C'], 1, (s) => s.removeFromQueue(1), ['A', 'C'], 1],
    ['remove after the current item', ['A', 'B', 'C'], 1, (s) => s.removeFromQueue(2), ['A', 'B'], 1],
    ['remove the current last item', ['A', 'B'], 1, (s) => s.removeFromQueue(1), ['A'], 0],
    ['remove the only item', ['A'], 0, (s) => s.removeFromQueue(0), [], -1],
    ['remove with no current item', ['A', 'B'], -1, (s) => s.removeFromQueue(0), ['B'], -1],
    ['remove at -1', ['A', 'B'], 0, (s) => s.removeFromQueue(-1), ['A', 'B'], 0],
    ['remove past the end', ['A', 'B'], 0, (s) => s.removeFromQueue(2), ['A', 'B'], 0],
    ['remove at a fraction', ['A', 'B'], 0, (s) => s.removeFromQueue(0.5), ['A', 'B'], 0],
    ['add with a stored index past the end', ['A'], 3, (s) => s.addToQueue(['B']), ['A', 'B'], 0],
    ['remove with a stored index past the end', ['A', 'B'], 5, (s) => s.removeFromQueue(0), ['B'], -1],
    ['remove at NaN', ['A', 'B'], 0, (s) => s.removeFromQueue(NaN), ['A', 'B'], 0],
    ['reorder a duplicate', ['A', 'B', 'A'], 2, (s) => s.reorderQueue(['B', 'A', 'A']), ['B', 'A', 'A'], 1],
    ['reorder with no current item', ['A', 'B'], -1, (s) => s.reorderQueue(['B', 'A']), ['B', 'A'], -1],
    ['reorder with a stored index past the end', ['A'], 5, (s) => s.reorderQueue(['A']), ['A'], -1],
    ['clear', ['A', 'B'], 1, (s) => s.clearQueue(), [], -1],
    ['set with a position', ['A'], 0, (s) => s.setQueue(['B', 'C'], 1), ['B', 'C'], 1],
    ['set without a position', ['A'], -1, (s) => s.setQueue(['B']), ['B'], 0],
    ['set the index', ['A', 'B'], 0, (s) => s.setQueueIndex(1), ['A', 'B'], 1],
  ])('%s', (_name, queue, queueIndex, act, after, index) => {
    usePlaylists.setState({ queue, queueIndex });
    act(store());
    expect(store()).toMatchObject({ queue: after, queueIndex: index });
  });
});

describe('playlists', () => {
  it('makes two playlists of one name, the second active, each with a fresh id', () => {
    const first = store().createPlaylist('P');
    const second = store().createPlaylist('P');
    expect(first).not.toBe(second);
    expect(store().playlists.map((p) => [p.id, p.name, p.color, p.folderId, p.items])).toEqual([
      [first, 'P', '#3B82F6', null, []],
      [second, 'P', '#3B82F6', null, []],
    ]);
    expect(store().activePlaylistId).toBe(second);
  });

  it('clears the active id only when the active playlist is deleted', () => {
    const a = store().createPlaylist('A');
    const b = store().createPlaylist('B');
    store().deletePlaylist(a);
    expect(store().activePlaylistId).toBe(b);
    store().deletePlaylist(b);
    expect(store()).toMatchObject({ playlists: [], activePlaylistId: null });
  });

  it('keeps duplicate entries apart by their item ids', () => {
    const id = store().createPlaylist('P');
    store().addToPlaylist(id, ['t1', 't2', 't1']);
    const items = store().playlists[0].items;
    expect(items.map((i) => i.trackId)).toEqual(['t1', 't2', 't1']);
    expect(new Set(items.map((i) => i.id)).size).toBe(3);
    store().removeFromPlaylist(id, items[2].id);
    expect(store().playlists[0].items).toEqual(items.slice(0, 2));
    store().reorderPlaylist(id, [items[1], items[0]]);
    expect(store().playlists[0].items).toEqual([items[1], items[0]]);
    store().renamePlaylist(id, 'Q');
    expect(store().playlists[0].name).toBe('Q');
  });

  it.each<[string, (s: PlaylistsState, id: string, item: string) => void]>([
    ['addToPlaylist', (s) => s.addToPlaylist('nope', ['t'])],
    ['removeFromPlaylist of an unknown playlist', (s, _id, item) => s.removeFromPlaylist('nope', item)],
    ['removeFromPlaylist of an unknown item', (s, id) => s.removeFromPlaylist(id, 'nope')],
    ['renamePlaylist', (s) => s.renamePlaylist('nope', 'X')],
    ['reorderPlaylist', (s) => s.reorderPlaylist('nope', [])],
    ['deletePlaylist', (s) => s.deletePlaylist('nope')],
  ])('%s with an unknown id changes nothing', (_name, act) => {
    const id = store().createPlaylist('P');
    store().addToPlaylist(id, ['t']);
    const before = store().playlists;
    act(store(), id, before[0].items[0].id);
    expect(store().playlists).toBe(before);
    expect(store().activePlaylistId).toBe(id);
  });
});

describe('stored playlists and queue', () => {
  it('stores the whole state and starts stopped whatever was stored', async () => {
    const { usePlaylists: first } = await startWith();
    const id = first.getState().createPlaylist('P');
    first.getState().addToPlaylist(id, ['t1']);
    first.getState().setPanelMode('playlist');
    first.getState().addToQueue(['t1', 't2']);
    first.getState().setIsPlaying(true);
    expect(stored(KEY)).toMatchObject({
      state: {
        activePlaylistId: id,
        panelMode: 'playlist',
        queue: ['t1', 't2'],
        queueIndex: 0,
        isPlaying: true,
      },
    });
    const again = (await restart()).usePlaylists.getState();
    expect(again).toMatchObject({
      activePlaylistId: id,
      panelMode: 'playlist',
      queueIndex: 0,
      isPlaying: false,
    });
    expect(again.playlists[0].items.map((i) => i.trackId)).toEqual(['t1']);
  });

  it.each([
    ['a queue of something else', { queue: [1, 'a'] }, { queue: [] }],
    ['a playlist without items', { playlists: [{ id: 'p', name: 'P' }] }, { playlists: [] }],
    ['an unknown mode', { panelMode: 'grid' }, { panelMode: 'queue' }],
  ])('starts from the defaults for %s', async (_name, state, expected) => {
    const { usePlaylists: loaded } = await startWith({ [KEY]: envelope(state) });
    expect(loaded.getState()).toMatchObject(expected);
  });
});
