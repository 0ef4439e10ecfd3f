import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DialogHost, useDialog } from '../app/Dialog';
import { DEFAULT_SETTINGS, useSettings } from '../store/settings';
import { useLibrary, type LibraryTrack } from '../store/library';
import { usePlaylists } from '../store/playlists';
import type { Deck } from './playback';
import { QueuePanel } from './QueuePanel';
import { chooseFrom, openList } from '../testing/listBox';
import { audioWrapper } from '../testing/audio';

const track = (id: string, extra: Partial<LibraryTrack> = {}): LibraryTrack => ({
  id,
  title: `Song ${id}`,
  artist: `Singer ${id}`,
  album: '',
  durationSec: 65,
  url: `/m/${id}.mp3`,
  source: 'imported',
  addedAt: 0,
  ...extra,
});

let deck: Deck & { load: ReturnType<typeof vi.fn<Deck['load']>> };

beforeEach(() => {
  // jsdom lays nothing out; the virtualiser draws the rows that fit in this box.
  vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(800);
  vi.spyOn(Element.prototype, 'clientWidth', 'get').mockReturnValue(340);
  useLibrary.setState({ tracks: ['t1', 't2', 't3'].map((id) => track(id)), selectedId: null });
  usePlaylists.setState(usePlaylists.getInitialState(), true);
  useSettings.setState({ ...DEFAULT_SETTINGS });
  deck = { load: vi.fn<Deck['load']>(), getTrack: () => null };
});
afterEach(() => {
  cleanup();
  useDialog.setState({ open: false, content: null });
  vi.restoreAllMocks();
});

const show = () =>
  render(
    <>
      <QueuePanel />
      <DialogHost />
    </>,
    { wrapper: audioWrapper({ deck }) },
  );
const rows = () => [...document.querySelectorAll('[data-row-id]')] as HTMLElement[];
const rowTexts = () => rows().map((r) => r.textContent);
const playlists = () => usePlaylists.getState().playlists;
const playlistMode = () => act(() => usePlaylists.getState().setPanelMode('playlist'));

describe('header', () => {
  it('cycles the transition mode and shows the length only while there is one', () => {
    show();
    const mode = screen.getByRole('button', { name: 'Transition Mode' });
    const seen = [];
    for (let i = 0; i < 4; i++) {
      seen.push([mode.textContent, !!screen.queryByRole('combobox', { name: 'Transition Duration' })]);
      fireEvent.click(mode);
    }
    expect(seen).toEqual([
      ['NONE', false],
      ['FADE', true],
      ['CROSSFADE', true],
      ['NONE', false],
    ]);
    expect(openList('Transition Duration')).toEqual(['1s', '2s', '4s', '8s']);
    chooseFrom('Transition Duration', '8s');
    expect(useSettings.getState()).toMatchObject({ transitionMode: 'fade', transitionDuration: 8 });
  });

  it('adds the selected track to the queue, or to a new playlist when there is none', () => {
    show();
    const add = () => screen.getByLabelText(/selected track$/);
    expect(add()).toHaveProperty('disabled', true);
    act(() => useLibrary.getState().select('t2'));
    expect(add().getAttribute('aria-label')).toBe('Queue selected track');
    fireEvent.click(add());
    expect(usePlaylists.getState()).toMatchObject({ queue: ['t2'], queueIndex: 0 });
    playlistMode();
    expect(add().getAttribute('aria-label')).toBe('Add selected track');
    fireEvent.click(add());
    expect(playlists().map((p) => [p.name, p.items.map((i) => i.trackId)])).toEqual([
      ['New Playlist', ['t2']],
    ]);
    expect(usePlaylists.getState().activePlaylistId).toBe(playlists()[0].id);
  });
});

describe('dialogs', () => {
  it('creates a playlist under its trimmed name and stays open for a blank one', () => {
    show();
    playlistMode();
    fireEvent.click(screen.getByRole('button', { name: 'New Playlist' }));
    const dialog = screen.getByRole('dialog');
    expect(dialog.textContent).toContain('Enter a name for your playlist');
    const field = within(dialog).getByPlaceholderText('Playlist name');
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: '   ' } });
    fireEvent.click(within(dialog).getByText('Create'));
    expect(screen.queryByRole('dialog')).toBeTruthy();
    expect(playlists()).toEqual([]);
    fireEvent.change(field, { target: { value: '  Walk-ins  ' } });
    fireEvent.submit(field);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(playlists().map((p) => p.name)).toEqual(['Walk-ins']);
    expect(screen.getByText('Drag tracks from Music Library to add here')).toBeTruthy();
  });

  it('renames trimmed, keeps the name for blanks, cancels on Escape; deletes at once', () => {
    const a = usePlaylists.getState().createPlaylist('A');
    usePlaylists.getState().createPlaylist('B');
    show();
    playlistMode();
    fireEvent.click(screen.getByText('B'));
    const picker = () => document.querySelector('[data-playlist-picker]') as HTMLElement;
    const rename = (index: number, value: string, key: string) => {
      fireEvent.click(within(picker()).getAllByLabelText('Rename Playlist')[index]);
      const field = within(picker()).getByLabelText('Playlist name');
      fireEvent.change(field, { target: { value } });
      if (key === 'Escape') fireEvent.keyDown(field, { key });
      fireEvent.blur(field);
    };
    rename(0, '  A2 ', 'Enter');
    rename(0, '   ', 'Enter');
    rename(1, 'B2', 'Escape');
    expect(playlists().map((p) => p.name)).toEqual(['A2', 'B']);
    expect(picker().textContent).toContain('0 tracks');
    fireEvent.click(within(picker()).getAllByLabelText('Delete Playlist')[1]);
    expect(playlists().map((p) => p.id)).toEqual([a]);
    // The first remaining playlist is shown; the picker stays open.
    expect(document.querySelector('[data-playlist-bar]')!.textContent).toBe('A2');
    expect(picker()).toBeTruthy();
  });
});

describe('rows', () => {
  it('edits the label: blanks kept, emptied removed, Escape restores', () => {
    usePlaylists.setState({ queue: ['t1', 't1'] });
    show();
    const labelOf = (i: number) => rows()[i].querySelector('[data-label-button]') as HTMLElement;
    const edit = (value: string, key?: string) => {
      fireEvent.click(labelOf(0));
      const field = screen.getByLabelText('Label');
      fireEvent.change(field, { target: { value } });
      if (key) fireEvent.keyDown(field, { key });
      fireEvent.blur(field);
    };
    expect(labelOf(0).textContent).toBe('Singer t1');
    edit('  ');
    expect(useLibrary.getState().tracks[0].label).toBe('  ');
    edit('Ann');
    // Both rows of the track show it.
    expect([labelOf(0).textContent, labelOf(1).textContent]).toEqual(['Ann', 'Ann']);
    edit('Bob', 'Escape');
    expect(labelOf(0).textContent).toBe('Ann');
    edit('');
    expect('label' in useLibrary.getState().tracks[0]).toBe(false);
    expect(labelOf(0).textContent).toBe('Singer t1');
    expect(deck.load).not.toHaveBeenCalled();
    act(() => useLibrary.setState({ tracks: [track('t1', { artist: '' })] }));
    expect(labelOf(0).textContent).toBe('Add singer...');
  });

  it('shows numbers, lengths and missing tracks, which play nothing but can be removed', () => {
    useLibrary.setState({ tracks: [track('t1', { durationSec: 0 }), track('t2')] });
    usePlaylists.setState({ queue: ['t1', 'gone', 't2'], queueIndex: 0 });
    show();
    expect(rowTexts()).toEqual(['01Song t1Singer t10:00', '02Missing Track0:00', '03Song t2Singer t21:05']);
    fireEvent.click(within(rows()[1]).getByLabelText('Play'));
    fireEvent.click(rows()[1].querySelector('[data-row-title]')!);
    expect(deck.load).not.toHaveBeenCalled();
    expect(rows()[1].querySelector('[data-label-button]')).toBeNull();
    fireEvent.click(within(rows()[1]).getByLabelText('Remove'));
    expect(usePlaylists.getState()).toMatchObject({ queue: ['t1', 't2'], queueIndex: 0 });
  });

  it('plays a queue row, again when it plays already, and marks it only while the deck plays', () => {
    usePlaylists.setState({ queue: ['t1', 't2'], queueIndex: 0 });
    show();
    const press = () => fireEvent.click(within(rows()[1]).getByLabelText('Play'));
    press();
    expect(usePlaylists.getState().queueIndex).toBe(1);
    expect(useLibrary.getState().selectedId).toBe('t2');
    expect(deck.load).toHaveBeenLastCalledWith(expect.objectContaining({ id: 't2', title: 'Song t2' }), true);
    expect(rows().map((r) => r.hasAttribute('data-playing'))).toEqual([false, false]);
    act(() => usePlaylists.getState().setIsPlaying(true));
    expect(rows().map((r) => r.hasAttribute('data-playing'))).toEqual([false, true]);
    press();
    expect(deck.load).toHaveBeenCalledTimes(2);
  });

  it('shows no row as playing for a stored position past the end, and still edits the queue', () => {
    usePlaylists.setState({ queue: ['t1', 't2'], queueIndex: 5, isPlaying: true });
    show();
    expect(document.querySelectorAll('[data-playing]')).toHaveLength(0);
    fireEvent.click(within(rows()[0]).getByLabelText('Remove'));
    expect(usePlaylists.getState()).toMatchObject({ queue: ['t2'], queueIndex: -1 });
    expect(document.querySelectorAll('[data-playing]')).toHaveLength(0);
  });

  it('plays a playlist entry: the queue becomes its present tracks, at the first occurrence', () => {
    const id = usePlaylists.getState().createPlaylist('P');
    usePlaylists.getState().addToPlaylist(id, ['t1', 't2', 'gone', 't1']);
    usePlaylists.setState({ queue: ['t3'], queueIndex: 0 });
    show();
    playlistMode();
    expect(document.body.textContent).toContain('4 tracks • 3:15');
    expect(rowTexts()[2]).toBe('03Unknown TrackHalvix0:00');
    fireEvent.click(within(rows()[3]).getByLabelText('Play'));
    expect(usePlaylists.getState()).toMatchObject({ queue: ['t1', 't2', 't1'], queueIndex: 0 });
    expect(deck.load).toHaveBeenCalledWith(expect.objectContaining({ id: 't1' }), true);
  });

  it('filters only the playlist, by title or artist in any case, never a missing track', () => {
    useLibrary.setState({
      tracks: [track('a', { title: 'LIVE wire' }), track('b', { artist: 'Olive' }), track('c')],
    });
    const id = usePlaylists.getState().createPlaylist('P');
    usePlaylists.getState().addToPlaylist(id, ['a', 'b', 'c', 'live']);
    usePlaylists.setState({ queue: ['a', 'c'] });
    show();
    fireEvent.change(screen.getByPlaceholderText('Search playlist…'), { target: { value: 'Live' } });
    expect(rows()).toHaveLength(2);
    playlistMode();
    expect(rowTexts()).toEqual(['01LIVE wireSinger a1:05', '02Song bOlive1:05']);
  });
});

describe('drops', () => {
  const drop = (data: string | null, types = ['application/x-track-ids']) => {
    const zone = document.querySelector('[data-queue-drop]')!;
    const dataTransfer = { types, getData: () => data, dropEffect: 'none' };
    fireEvent.dragOver(zone, { dataTransfer });
    fireEvent.drop(zone, { dataTransfer });
    return dataTransfer.dropEffect;
  };

  it.each<[string, string | null, string[]]>([
    ['a list of ids', '["t1","t2"]', ['t1', 't2']],
    ['entries that are not text', '["t1",3,null,"t3"]', ['t1', 't3']],
    ['no data', null, []],
    ['text that is not JSON', '[t1', []],
    ['a text', '"t1"', []],
    ['an object', '{"0":"t1"}', []],
    ['an empty list', '[]', []],
  ])('queue takes %s', (_name, data, queued) => {
    show();
    expect(drop(data)).toBe('copy');
    expect(usePlaylists.getState()).toMatchObject({ queue: queued, queueIndex: queued.length ? 0 : -1 });
    expect(deck.load).not.toHaveBeenCalled();
  });

  it('leaves file drops alone', () => {
    show();
    expect(drop('["t1"]', ['Files'])).toBe('none');
    expect(usePlaylists.getState().queue).toEqual([]);
  });

  it('adds to the shown playlist, or to one new playlist when there is none', () => {
    show();
    playlistMode();
    expect(screen.getByText('Drop tracks here to create a playlist')).toBeTruthy();
    drop('["t1"]');
    drop('["t2","t1"]');
    expect(playlists().map((p) => [p.name, p.items.map((i) => i.trackId)])).toEqual([
      ['New Playlist', ['t1', 't2', 't1']],
    ]);
    expect(rows()).toHaveLength(3);
  });
});
