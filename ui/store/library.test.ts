import { beforeEach, describe, expect, it } from 'vitest';
import { LIBRARY_TRACK_COLORS, fsTrackId, trackColor, userTrackId, type LibraryTrack } from './library';
import { envelope, restart, startWith, stored } from '../testing/stores';

const KEY = 'halvix-library-v2';
const track = (id: string, extra: Partial<LibraryTrack> = {}): LibraryTrack => ({
  id,
  title: id.toUpperCase(),
  artist: 'Imported',
  album: 'User Library',
  durationSec: 1,
  url: `blob:${id}`,
  source: 'user',
  addedAt: 1,
  ...extra,
});

beforeEach(() => window.localStorage.clear());

describe('library store', () => {
  it('starts empty and stores only the tracks, in the usual envelope', async () => {
    const { useLibrary } = await startWith();
    expect(useLibrary.getState()).toMatchObject({ tracks: [], search: '', selectedId: null });
    useLibrary.getState().addTracks([track('a'), track('b')]);
    useLibrary.getState().setSearch('x');
    useLibrary.getState().select('a');
    expect(stored(KEY)).toEqual({ state: { tracks: [track('a'), track('b')] }, version: 0 });
    const again = (await restart()).useLibrary.getState();
    expect(again.tracks.map((t) => t.id)).toEqual(['a', 'b']);
    expect(again).toMatchObject({ search: '', selectedId: null });
  });

  it('drops a member given as undefined, and it stays absent after a reload', async () => {
    const { useLibrary } = await startWith({ [KEY]: envelope({ tracks: [track('a', { label: 'Ann' })] }) });
    useLibrary.getState().updateTrack('a', { label: undefined, bpm: 120 });
    const [after] = (await restart()).useLibrary.getState().tracks;
    expect('label' in after).toBe(false);
    expect(after.bpm).toBe(120);
  });

  it.each([
    ['updateTrack', (s: LibraryStateLike) => s.updateTrack('zz', { title: 'no' })],
    ['removeTracks', (s: LibraryStateLike) => s.removeTracks(['zz'])],
    ['addTracks of nothing', (s: LibraryStateLike) => s.addTracks([])],
  ])('%s with an unknown id changes nothing', async (_name, act) => {
    const { useLibrary } = await startWith({ [KEY]: envelope({ tracks: [track('a')] }) });
    const before = useLibrary.getState().tracks;
    act(useLibrary.getState());
    expect(useLibrary.getState().tracks).toBe(before);
  });

  it('keeps selectedId when the selected track is removed', async () => {
    const { useLibrary } = await startWith({ [KEY]: envelope({ tracks: [track('a'), track('b')] }) });
    useLibrary.getState().select('a');
    useLibrary.getState().removeTracks(['a']);
    expect(useLibrary.getState()).toMatchObject({ selectedId: 'a', tracks: [track('b')] });
  });

  it.each([
    ['a list of something else', { tracks: 'nope' }, 0],
    ['a list holding a non-record', { tracks: [track('a'), 5, null] }, 1],
    ['wrong-typed fields in a record', { tracks: [{ ...track('a'), title: 7, durationSec: 'x' }] }, 1],
  ])('a stored state with %s starts without throwing', async (_name, state, count) => {
    const { useLibrary } = await startWith({ [KEY]: envelope(state) });
    expect(useLibrary.getState().tracks).toHaveLength(count);
  });
});

type LibraryStateLike = import('./library').LibraryState;

describe('track ids and colours', () => {
  it('builds both id forms', () => {
    expect(userTrackId(1700, 0.5)).toBe('user-1700-i');
    expect(fsTrackId(3, 1700, 0.25)).toBe('fs-1700-3-9');
    expect(userTrackId()).toMatch(/^user-\d+-[0-9a-z]+$/);
    expect(fsTrackId(0)).toMatch(/^fs-\d+-0-[0-9a-z]+$/);
  });

  it('gives the ninth file of a batch the first colour again', () => {
    expect(LIBRARY_TRACK_COLORS).toHaveLength(8);
    expect(trackColor(0)).toBe('hsl(var(--primary))');
    expect(trackColor(8)).toBe(trackColor(0));
    expect(trackColor(9)).toBe('#60A5FA');
  });
});
