import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it } from 'vitest';
import { useLibrary, type LibraryTrack } from '../store/library';
import { createPeakMemo } from '../waveform/peakMemo';
import { overviewPass, zoomPass, type DecodedAudio, type PeakPass } from '../waveform/trackPeaks';
import { audioObjects } from '../testing/audio';
import { fakeDeck } from '../testing/deck';
import { AudioDoor } from '../hooks/useAudio';
import { deckViewOf } from './liveDeck';
import { PeaksContext } from './ports';
import { loadWaveformBuffer } from './trackBuffer';
import { useTrackAnalysis } from './useTrackAnalysis';

const audio = (seconds: number): DecodedAudio => {
  const data = Float32Array.from({ length: seconds * 1000 }, (_, i) => Math.sin(i));
  return {
    numberOfChannels: 1,
    length: data.length,
    sampleRate: 1000,
    duration: seconds,
    getChannelData: () => data,
  };
};

const libraryTrack = (id: string, extra: Partial<LibraryTrack> = {}): LibraryTrack => ({
  id,
  title: id,
  artist: '',
  album: '',
  url: `blob:${id}`,
  source: 'user',
  addedAt: 1,
  ...extra,
});

function setup(buffers: Record<string, DecodedAudio | null>) {
  const made = { overview: 0, zoom: 0 };
  const count = (kind: keyof typeof made, make: (b: DecodedAudio) => PeakPass) => (b: DecodedAudio) => {
    made[kind]++;
    return make(b);
  };
  const preloads: string[] = [];
  const peaks = createPeakMemo({
    passes: { overview: count('overview', overviewPass), zoom: count('zoom', zoomPass) },
    yieldToPage: () => Promise.resolve(),
  });
  const deck = fakeDeck();
  const objects = audioObjects({
    deck,
    preload: async (url) => {
      preloads.push(url);
      return (buffers[url] ?? null) as AudioBuffer | null;
    },
  });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <AudioDoor.Provider value={objects}>
      <PeaksContext.Provider value={peaks}>{children}</PeaksContext.Provider>
    </AudioDoor.Provider>
  );
  return { deck, objects, view: deckViewOf(objects, peaks), made, preloads, wrapper };
}

const both = (wrapper: (p: { children: ReactNode }) => ReactNode, trackId: string | null) =>
  renderHook(
    ({ id }) => ({ overview: useTrackAnalysis(id, 'overview'), zoom: useTrackAnalysis(id, 'zoom') }),
    { wrapper, initialProps: { id: trackId } },
  );

beforeEach(() => useLibrary.setState({ tracks: [] }));

describe('the analysis run', () => {
  it('computes each resolution once per buffer through a guess, a duration write and a label edit; another track again', async () => {
    const a = audio(4);
    const b = audio(2);
    const { deck, made, wrapper } = setup({ 'blob:b': b });
    useLibrary.setState({
      tracks: [libraryTrack('a', { bpm: 0, durationSec: 0 }), libraryTrack('b', { durationSec: 7 })],
    });
    Object.assign(deck, { track: { id: 'a', bpm: 0 }, buffer: a });
    const view = both(wrapper, 'a');
    await waitFor(() => expect(view.result.current.zoom.peaks).not.toBeNull());
    await waitFor(() => expect(useLibrary.getState().tracks[0].durationSec).toBe(4));
    act(() => useLibrary.getState().updateTrack('a', { bpm: 120 }));
    await waitFor(() => expect(view.result.current.zoom.bpm).toBe(120));
    act(() => useLibrary.getState().updateTrack('a', { label: 'Ann' }));
    await waitFor(() => expect(view.result.current.overview).toMatchObject({ duration: 4 }));
    expect(made).toEqual({ overview: 1, zoom: 1 });
    view.rerender({ id: 'b' });
    await waitFor(() => expect(view.result.current.overview.duration).toBe(2));
    await waitFor(() => expect(view.result.current.zoom.peaks).not.toBeNull());
    expect(made).toEqual({ overview: 2, zoom: 2 });
    // A track that knew its length keeps it.
    expect(useLibrary.getState().tracks[1].durationSec).toBe(7);
  });

  it.each([
    ['a track id not in the library', 'gone', []],
    ['a track without url', 'x', [libraryTrack('x', { url: '' })]],
    ['a failed decode', 'y', [libraryTrack('y')]],
  ])('%s leaves no peaks and no duration', async (_, id, tracks) => {
    const { wrapper, preloads } = setup({});
    useLibrary.setState({ tracks });
    const view = both(wrapper, id);
    await act(async () => undefined);
    expect(view.result.current.overview).toMatchObject({ peaks: null, duration: 0 });
    expect(view.result.current.zoom).toMatchObject({ peaks: null, duration: 0 });
    expect(preloads).toEqual(id === 'y' ? ['blob:y', 'blob:y'] : []);
  });

  it('a superseded run is dropped', async () => {
    let release: (b: DecodedAudio) => void = () => undefined;
    const slow = new Promise<DecodedAudio>((r) => (release = r));
    const { objects, wrapper } = setup({ 'blob:b': audio(2) });
    objects.preload = (url) => (url === 'blob:a' ? slow : Promise.resolve(audio(2))) as Promise<AudioBuffer>;
    useLibrary.setState({ tracks: [libraryTrack('a'), libraryTrack('b')] });
    const view = both(wrapper, 'a');
    view.rerender({ id: 'b' });
    await waitFor(() => expect(view.result.current.overview.duration).toBe(2));
    await act(async () => release(audio(9)));
    expect(view.result.current.overview.duration).toBe(2);
  });
});

describe('loadWaveformBuffer', () => {
  it("takes the deck's buffer when the deck holds the track, else the preload of the url", async () => {
    const held = audio(1);
    const cached = audio(2);
    const { deck, view } = setup({ 'blob:t': cached });
    Object.assign(deck, { track: { id: 't' }, buffer: held });
    expect(await loadWaveformBuffer('t', libraryTrack('t'), view)).toBe(held);
    deck.buffer = null;
    expect(await loadWaveformBuffer('t', libraryTrack('t'), view)).toBe(cached);
    expect(await loadWaveformBuffer('u', undefined, view)).toBeNull();
  });
});
