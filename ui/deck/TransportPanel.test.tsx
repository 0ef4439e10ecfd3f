import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PlayerTrack } from '../audio/musicPlayer';
import { useCues } from '../store/cues';
import { useLibrary, type LibraryTrack } from '../store/library';
import { usePlaylists } from '../store/playlists';
import { DEFAULT_SETTINGS, useSettings } from '../store/settings';
import type { DeckPort } from '../audio/ports';
import { audioWrapper } from '../testing/audio';
import { recording } from '../testing/recording';
import { TransportPanel } from './TransportPanel';
import type { DeckState, TransportDeck, TransportEvents, TransportPorts } from './transportPorts';

// The drawings have their own tests; here they would decode the shown track through the same preload.
vi.mock('./OverviewWaveform', () => ({ OverviewWaveform: () => null }));
vi.mock('./ZoomedWaveform', () => ({ ZoomedWaveform: () => null }));
vi.mock('./MasterLevelMeter', () => ({ MasterLevelMeter: () => null }));

const track = (id: string, extra: Partial<LibraryTrack> = {}): LibraryTrack => ({
  id,
  title: `Song ${id}`,
  artist: `Singer ${id}`,
  album: `Album ${id}`,
  durationSec: 60,
  bpm: 0,
  url: `/m/${id}.wav`,
  source: 'imported',
  addedAt: 0,
  ...extra,
});

// The deck as the panel sees it: its queue walk, its load announcing the track (with the decoded length
// written into the record), and a record of what it was asked.
class FakePlayer implements TransportDeck {
  events: TransportEvents = {};
  state: DeckState = 'stopped';
  track: PlayerTrack | null = null;
  time = 0;
  filter = 0.5;
  queue: string[] = [];
  queueIndex = -1;
  /** Decoded lengths by url; a url missing here has no buffer. */
  decoded: Record<string, number> = {};
  loads: [string, boolean][] = [];
  calls: string[] = [];

  getTrack = () => this.track;
  getState = () => this.state;
  getCurrentTime = () => this.time;
  getFilter = () => this.filter;
  setFilter = (value: number) => {
    this.filter = value;
    this.calls.push(`setFilter ${value}`);
  };
  setQueue = (ids: string[], index: number) => {
    this.queue = [...ids];
    this.queueIndex = index;
  };
  upcoming = () => this.queue[this.queueIndex + 1] ?? null;
  setTransitionMode = (mode: string, duration: number) => void this.calls.push(`mode ${mode} ${duration}`);
  setEventHandlers = (handlers: TransportEvents) => void (this.events = handlers);
  load = async (record: PlayerTrack, autoplay: boolean) => {
    this.loads.push([record.id, autoplay]);
    this.setState('stopped');
    await Promise.resolve();
    const length = this.decoded[record.url];
    if (length !== undefined) record.durationSec = length;
    this.track = record;
    this.events.onTrackChange?.(record);
    if (length !== undefined && autoplay) this.setState('playing');
  };
  play = () => this.setState('playing');
  pause = () => this.setState('paused');
  stop = () => this.setState('stopped');
  fadeOut = (seconds: number) => void this.calls.push(`fadeOut ${seconds}`);
  next = () => this.step(this.queueIndex + 1, true);
  prev = () => this.step(this.queueIndex <= 0 ? this.queue.length - 1 : this.queueIndex - 1, false);
  /** The sounding track comes to its end. */
  end = () => {
    this.setState('stopped');
    this.step(this.queueIndex + 1, false);
  };

  private step(index: number, manual: boolean) {
    if (index >= this.queue.length) return;
    this.queueIndex = index;
    this.events.onQueueAdvance?.(this.queue[index], index, manual);
  }

  private setState(state: DeckState) {
    this.state = state;
    this.events.onStateChange?.(state);
  }
}

let player: FakePlayer;
let ports: TransportPorts & { preloaded: string[]; volumes: string[] };

beforeEach(() => {
  vi.useFakeTimers();
  player = new FakePlayer();
  const preloaded: string[] = [];
  const volumes: string[] = [];
  ports = {
    deck: player,
    mixer: {
      setSfxBusVolume: (v) => void volumes.push(`sfx ${v}`),
      setMasterVolume: (v) => void volumes.push(`master ${v}`),
      setMusicVolume: (v) => void volumes.push(`music ${v}`),
    },
    preload: async (url) => {
      preloaded.push(url);
      return null;
    },
    preloaded,
    volumes,
  };
  const library = ['A', 'B', 'C'].map((id) => track(id));
  for (const t of library) player.decoded[t.url] = 60;
  useLibrary.setState({ tracks: library, selectedId: null });
  usePlaylists.setState(usePlaylists.getInitialState(), true);
  useSettings.setState({ ...DEFAULT_SETTINGS });
  useCues.setState({ currentTrackId: null });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const show = () =>
  render(<TransportPanel />, {
    // The tool panels beside the transport drive the rest of the deck: those calls are only recorded.
    wrapper: audioWrapper({ deck: recording<DeckPort>(player), mixer: ports.mixer, preload: ports.preload }),
  });

/** Lets the awaited loads and their follow-ups run. */
const settle = () => act(async () => void (await vi.advanceTimersByTimeAsync(0)));

const text = (part: string) => document.querySelector(`[data-part="${part}"]`)?.textContent;
const press = (label: string) => act(() => fireEvent.click(screen.getByRole('button', { name: label })));

/** Queue A, B, C with A loaded and playing through the panel. */
async function playingA() {
  usePlaylists.getState().setQueue(['A', 'B', 'C'], 0);
  show();
  act(() => player.events.onQueueAdvance?.('A', 0, false));
  await settle();
  player.loads = [];
  ports.preloaded.length = 0;
}

describe('advances', () => {
  it('with autoNext off, Next only marks the next item and the end of A plays the one after it', async () => {
    useSettings.setState({ autoNext: false });
    await playingA();
    press('Next');
    await settle();
    expect(usePlaylists.getState().queueIndex).toBe(1);
    expect(player.loads).toEqual([]);
    expect(player.track?.id).toBe('A');
    act(() => player.end());
    await settle();
    expect(player.loads).toEqual([['C', true]]);
    expect(usePlaylists.getState().queueIndex).toBe(2);
  });

  it('in "fade" Next fades the deck at once and loads exactly 1900 ms later', async () => {
    useSettings.setState({ transitionMode: 'fade' });
    await playingA();
    press('Next');
    expect(player.calls).toContain('fadeOut 2');
    expect(usePlaylists.getState().queueIndex).toBe(1);
    await act(async () => void (await vi.advanceTimersByTimeAsync(1899)));
    expect(player.loads).toEqual([]);
    await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
    expect(player.loads).toEqual([['B', true]]);
  });

  it('two quick Next presses in "fade" make two loads, one 1.9 s after each press', async () => {
    useSettings.setState({ transitionMode: 'fade' });
    await playingA();
    press('Next');
    await act(async () => void (await vi.advanceTimersByTimeAsync(500)));
    press('Next');
    await act(async () => void (await vi.advanceTimersByTimeAsync(1400)));
    expect(player.loads).toEqual([['B', true]]);
    await act(async () => void (await vi.advanceTimersByTimeAsync(500)));
    expect(player.loads).toEqual([
      ['B', true],
      ['C', true],
    ]);
  });

  it.each([
    ['Next', 'crossfade', true, 'B'],
    ['Next', 'none', true, 'B'],
    ['Previous', 'fade', true, 'C'],
    ['Previous', 'fade', false, 'C'],
    ['Previous', 'none', false, 'C'],
  ] as const)('%s in "%s" with autoNext %s loads %s at once', async (button, mode, autoNext, loaded) => {
    useSettings.setState({ transitionMode: mode, autoNext });
    await playingA();
    press(button);
    await settle();
    expect(player.loads).toEqual([[loaded, true]]);
    expect(player.calls).not.toContain('fadeOut 2');
  });

  it('a queue item whose track left the library loads nothing, yet the index moves to it', async () => {
    await playingA();
    act(() => useLibrary.setState({ tracks: useLibrary.getState().tracks.filter((t) => t.id !== 'B') }));
    press('Next');
    await settle();
    expect(player.loads).toEqual([]);
    expect(usePlaylists.getState().queueIndex).toBe(1);
  });
});

describe('loading from the queue', () => {
  it('selects the track, hands the deck its record with the grid offset, and pre-decodes the next item', async () => {
    act(() => useLibrary.getState().updateTrack('B', { gridOffset: 0.25, bpm: 128 }));
    await playingA();
    press('Next');
    await settle();
    expect(useLibrary.getState().selectedId).toBe('B');
    expect(player.track).toEqual({
      id: 'B',
      title: 'Song B',
      artist: 'Singer B',
      album: 'Album B',
      durationSec: 60,
      category: 'imported',
      bpm: 128,
      key: '',
      url: '/m/B.wav',
      source: 'imported',
      gridOffset: 0.25,
    });
    expect(ports.preloaded).toEqual(['/m/C.wav']);
    press('Next');
    await settle();
    expect(player.track?.id).toBe('C');
    expect(ports.preloaded).toEqual(['/m/C.wav']);
  });

  it('a play the panel did not make (a queue row, the library) pre-decodes the next item too', async () => {
    usePlaylists.getState().setQueue(['A', 'B', 'C'], 1);
    show();
    const [, b] = useLibrary.getState().tracks;
    await act(() => player.load({ ...b, durationSec: 60, category: 'imported', bpm: 0, key: '' }, true));
    expect(ports.preloaded).toEqual(['/m/C.wav']);
  });

  it('decodes ahead whatever item the deck says comes next (a shuffle pick, an edit)', async () => {
    await playingA();
    act(() => player.events.onUpcoming?.('A'));
    act(() => player.events.onUpcoming?.('gone'));
    expect(ports.preloaded).toEqual(['/m/A.wav']);
  });

  it('shows a failed load, which file and why, until the next track', async () => {
    await playingA();
    const message = 'Cannot play "cut.mp3": the file cannot be decoded (not audio, or damaged)';
    act(() => player.events.onError?.(message));
    expect(text('load-failure')).toBe(message);
    expect(text('title')).toBe('Song A');
    press('Next');
    await settle();
    expect(document.querySelector('[data-part="load-failure"]')).toBeNull();
  });

  it('a stored position past the last item pre-decodes nothing', async () => {
    usePlaylists.getState().setQueue(['A', 'B'], 5);
    show();
    act(() => player.events.onQueueAdvance?.('A', 5, false));
    await settle();
    expect(player.loads).toEqual([['A', true]]);
    expect(ports.preloaded).toEqual([]);
  });

  it('a track without audio shows what the deck announced', async () => {
    act(() => useLibrary.getState().updateTrack('B', { url: '' }));
    await playingA();
    press('Next');
    await settle();
    expect(text('title')).toBe('Song B');
    expect(player.state).toBe('stopped');
    expect(screen.getByRole('button', { name: 'Play (Space)' })).toBeTruthy();
  });
});

describe('what the panel shows', () => {
  it('an empty deck: no track, no tempo, no time, the hint', () => {
    show();
    expect(text('title')).toBe('No track loaded');
    expect(text('subtitle')).toBe('Click a track in the library or press Ctrl+1');
    expect(text('tempo')).toBe('-- BPM · 0:00');
    expect(document.querySelector('[data-time]')).toBeNull();
    expect(screen.getByRole('button', { name: 'Play (Space)' })).toBeTruthy();
  });

  it('the decoded length of a track stored without one, its rounded tempo once known, and the times', async () => {
    act(() => useLibrary.getState().updateTrack('B', { durationSec: 0 }));
    player.decoded['/m/B.wav'] = 185.4;
    await playingA();
    press('Next');
    await settle();
    expect(text('tempo')).toBe('-- BPM · 3:05');
    // The deck writes its guess into the record and the library.
    player.track!.bpm = 119.6;
    act(() => useLibrary.getState().updateTrack('B', { bpm: 120 }));
    expect(text('tempo')).toBe('120 BPM · 3:05');
    act(() => player.events.onTimeUpdate?.(65.2));
    expect(document.querySelector('[data-time="position"]')?.textContent).toBe('1:05');
    expect(document.querySelector('[data-time="remaining"]')?.textContent).toBe('-2:00');
    expect(screen.getByRole('button', { name: 'Pause (Space)' })).toBeTruthy();
    // A guess written into the record alone shows at the next position report.
    player.track!.bpm = 140.2;
    act(() => player.events.onTimeUpdate?.(66.2));
    expect(text('tempo')).toBe('140 BPM · 3:05');
    expect(document.querySelector('[data-time="position"]')?.textContent).toBe('1:06');
  });

  it.each([
    [{ label: 'Ana' }, 'Ana'],
    [{}, 'Gig'],
    [{ playlist: false }, 'Album A'],
  ])('subtitle of %j: %s', async (given, expected) => {
    if ('label' in given) act(() => useLibrary.getState().updateTrack('A', { label: given.label }));
    if (!('playlist' in given)) act(() => void usePlaylists.getState().createPlaylist('Gig'));
    await playingA();
    expect(text('subtitle')).toBe(expected);
  });

  it.each([
    [0.47, 'LPF'],
    [0.48, 'OFF'],
    [0.52, 'OFF'],
    [0.53, 'HPF'],
  ])('filter %s reads %s, and a double-click sets it back', (value, label) => {
    player.filter = value;
    show();
    expect(text('filter-mode')).toBe(label);
    act(() => fireEvent.doubleClick(document.querySelector('[data-part="filter"] .cursor-ns-resize')!));
    expect(text('filter-mode')).toBe('OFF');
    expect(player.filter).toBe(0.5);
  });

  it('a track change switches the effect off and puts the filter back', async () => {
    await playingA();
    act(() => useSettings.getState().set('effectOn', true));
    player.filter = 0.2;
    player.calls = [];
    press('Next');
    await settle();
    expect(useSettings.getState().effectOn).toBe(false);
    expect(text('filter-mode')).toBe('OFF');
    expect(player.calls).toContain('setFilter 0.5');
    expect(useCues.getState().currentTrackId).toBe('B');
  });
});

describe('mount and unmount', () => {
  it('applies the volumes, the queue and the transition settings at mount and on every change', () => {
    useSettings.setState({
      masterVolume: 0.7,
      musicVolume: 0.6,
      sfxVolume: 0.5,
      transitionMode: 'crossfade',
    });
    usePlaylists.getState().setQueue(['A', 'B'], 1);
    show();
    expect(ports.volumes).toEqual(['sfx 0.5', 'master 0.7', 'music 0.6']);
    expect([player.queue, player.queueIndex]).toEqual([['A', 'B'], 1]);
    expect(player.calls).toEqual(['mode crossfade 2']);
    act(() => {
      useSettings.getState().set('musicVolume', 0.3);
      useSettings.getState().set('transitionDuration', 4);
      usePlaylists.getState().addToQueue(['C']);
    });
    expect(ports.volumes.at(-1)).toBe('music 0.3');
    expect(player.calls.at(-1)).toBe('mode crossfade 4');
    expect(player.queue).toEqual(['A', 'B', 'C']);
  });

  it('the buttons drive the deck, and its state events drive the play button and the stores', async () => {
    await playingA();
    press('Pause (Space)');
    expect(player.state).toBe('paused');
    expect(usePlaylists.getState().isPlaying).toBe(false);
    press('Play (Space)');
    expect(usePlaylists.getState().isPlaying).toBe(true);
    press('Stop');
    expect(player.state).toBe('stopped');
    expect(screen.getByRole('button', { name: 'Play (Space)' })).toBeTruthy();
  });

  it('unmounted, the deck has no handlers and an advance changes no store; remounted, it shows the deck at once', async () => {
    await playingA();
    cleanup();
    expect(player.events).toEqual({});
    const before = [
      usePlaylists.getState(),
      useLibrary.getState(),
      useCues.getState(),
      useSettings.getState(),
    ];
    player.next();
    player.end();
    await settle();
    expect([
      usePlaylists.getState(),
      useLibrary.getState(),
      useCues.getState(),
      useSettings.getState(),
    ]).toEqual(before);
    expect(player.loads).toEqual([]);

    player.state = 'playing';
    player.time = 42;
    usePlaylists.getState().setIsPlaying(false);
    show();
    expect(screen.getByRole('button', { name: 'Pause (Space)' })).toBeTruthy();
    expect(document.querySelector('[data-time="position"]')?.textContent).toBe('0:42');
    expect(text('title')).toBe('Song A');
    expect(usePlaylists.getState().isPlaying).toBe(true);
    expect(useCues.getState().currentTrackId).toBe('A');
    // The stored queue position replaces the deck's own.
    expect(player.queueIndex).toBe(0);
  });
});
