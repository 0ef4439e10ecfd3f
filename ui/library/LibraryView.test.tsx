import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DialogHost, useDialog } from '../app/Dialog';
import type { DeckPort } from '../audio/ports';
import { useLibrary, type LibraryTrack } from '../store/library';
import { usePlaylists } from '../store/playlists';
import { LibraryView } from './LibraryView';
import { useImportProgress } from './importWiring';
import { audioWrapper } from '../testing/audio';
import { chooseFrom } from '../testing/listBox';

vi.mock('../app/bridge', () => ({
  isNativeRuntime: () => true,
  persistUserAudio: vi.fn(),
  saveCoverArt: vi.fn(),
  getAudioMetadata: vi.fn(),
  scanAudioFolder: vi.fn(() => Promise.reject('Path does not exist: /gone')),
}));
vi.mock('@shell/dialog', () => ({ open: vi.fn(async () => '/gone') }));

// jsdom lays nothing out; the virtualiser draws the rows that fit in this box.
beforeEach(() => {
  vi.spyOn(Element.prototype, 'clientHeight', 'get').mockReturnValue(800);
  vi.spyOn(Element.prototype, 'clientWidth', 'get').mockReturnValue(800);
  useLibrary.setState({ tracks: ['A', 'B', 'C', 'D', 'E'].map(track), search: '', selectedId: null });
  usePlaylists.setState(usePlaylists.getInitialState(), true);
});
afterEach(() => {
  cleanup();
  useDialog.setState({ open: false, content: null });
  vi.restoreAllMocks();
});

function track(id: string): LibraryTrack {
  return {
    id,
    title: `Song ${id}`,
    artist: 'Band',
    album: id < 'C' ? 'Live' : 'Studio',
    durationSec: id === 'A' ? 0 : 187.9,
    url: `/m/${id}.mp3`,
    source: 'imported',
    addedAt: 0,
  };
}

const row = (id: string) => document.querySelector(`[data-track-id="${id}"]`)!;
const shown = () =>
  [...document.querySelectorAll('[data-track-id]')].map((e) => e.getAttribute('data-track-id'));

describe('library view', () => {
  it('shows the table with its columns and times', () => {
    render(<LibraryView />, { wrapper: audioWrapper() });
    expect(screen.getByText('Music Library')).toBeTruthy();
    expect(shown()).toEqual(['A', 'B', 'C', 'D', 'E']);
    expect(row('A').textContent).toContain('—');
    expect(row('B').textContent).toContain('3:07');
    expect(row('B').textContent).toContain('--');
  });

  it('deletes a selected track that the search hides', () => {
    render(<LibraryView />, { wrapper: audioWrapper() });
    fireEvent.click(row('A'));
    fireEvent.click(row('C'), { ctrlKey: true });
    expect(screen.getByText('2 selected')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('Search tracks, artists, albums…'), {
      target: { value: 'song c' },
    });
    expect(shown()).toEqual(['C']);
    fireEvent.click(screen.getByText('Delete'));
    expect(useLibrary.getState().tracks.map((t) => t.id)).toEqual(['B', 'D', 'E']);
    expect(screen.queryByText(/selected$/)).toBeNull();
  });

  it('says when the search matches nothing', () => {
    render(<LibraryView />, { wrapper: audioWrapper() });
    fireEvent.change(screen.getByPlaceholderText('Search tracks, artists, albums…'), {
      target: { value: 'zzz' },
    });
    expect(screen.getByText('No tracks match your search')).toBeTruthy();
  });

  it('filters by album', () => {
    render(<LibraryView />, { wrapper: audioWrapper() });
    chooseFrom('Album', 'Live');
    expect(shown()).toEqual(['A', 'B']);
  });

  it('plays a track on the deck, with its beat grid, without touching the queue', () => {
    const load = vi.fn<DeckPort['load']>(async () => undefined);
    useLibrary.getState().updateTrack('B', { gridOffset: 0.4 });
    render(<LibraryView />, { wrapper: audioWrapper({ deck: { load } }) });
    fireEvent.click(row('B').querySelector('[aria-label="Play"]')!);
    expect(useLibrary.getState().selectedId).toBe('B');
    expect(load).toHaveBeenCalledWith(
      expect.objectContaining({
        id: 'B',
        category: 'imported',
        key: '',
        bpm: 0,
        durationSec: 187.9,
        gridOffset: 0.4,
      }),
      true,
    );
    expect(usePlaylists.getState().queue).toEqual([]);
    expect(screen.queryByText(/selected$/)).toBeNull();
  });

  it('shows the progress line of a running import', () => {
    render(<LibraryView />, { wrapper: audioWrapper() });
    act(() => useImportProgress.setState({ done: 3, total: 10 }));
    expect(screen.getByText('Importing 3 of 10 tracks…')).toBeTruthy();
    act(() => useImportProgress.setState({ done: 0, total: 0 }));
    expect(screen.queryByText(/Importing/)).toBeNull();
  });

  it('shows a failed folder scan in the dialog', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(
      <>
        <LibraryView />
        <DialogHost />
      </>,
      { wrapper: audioWrapper() },
    );
    fireEvent.click(screen.getByText('Folder'));
    await waitFor(() => expect(screen.getByText('Folder import failed')).toBeTruthy());
    expect(screen.getByText('Path does not exist: /gone')).toBeTruthy();
    expect(screen.getByText('Try drag-and-drop instead.')).toBeTruthy();
    expect(useLibrary.getState().tracks).toHaveLength(5);
  });

  it('bulk "Create New Playlist" twice makes two playlists', () => {
    render(<LibraryView />, { wrapper: audioWrapper() });
    for (let i = 0; i < 2; i++) {
      fireEvent.click(row('A'));
      fireEvent.click(screen.getByText('Add to Playlist'));
      fireEvent.click(screen.getByText('Create New Playlist'));
    }
    const { playlists } = usePlaylists.getState();
    expect(playlists.map((p) => [p.name, p.items.map((i) => i.trackId)])).toEqual([
      ['New Playlist', ['A']],
      ['New Playlist', ['A']],
    ]);
  });
});
