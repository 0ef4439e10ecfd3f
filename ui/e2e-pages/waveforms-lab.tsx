// Test page of the deck's waveforms, master meter and cover over a fake deck: generated tracks, a
// position the test moves, scratching that jumps to the asked time, and a real analyser fed by a tone.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { create } from 'zustand';
import '../styles/index.css';
import { GeneratedCover, MasterLevelMeter, OverviewWaveform, ZoomedWaveform } from '../deck';
import { deckMoved } from '../deck';
import { PeaksContext } from '../deck/ports';
import { AudioDoor } from '../hooks/useAudio';
import { useCues } from '../store/cues';
import { useLibrary } from '../store/library';
import { useSettings } from '../store/settings';
import { audioObjects } from '../testing/audio';
import { fakeDeck } from '../testing/deck';
import { createPeakMemo } from '../waveform/peakMemo';
import { overviewPass, zoomPass, type DecodedAudio, type PeakPass } from '../waveform/trackPeaks';

const audio = new AudioContext();
const analyser = audio.createAnalyser();
const sink = audio.createGain();
sink.gain.value = 0;
analyser.connect(sink).connect(audio.destination);

// The passes are timed, so a benchmark can tell how much of a load was spent on the samples.
const work = { ms: 0, passes: 0 };
const timed =
  (make: (b: DecodedAudio) => PeakPass) =>
  (b: DecodedAudio): PeakPass => {
    work.passes++;
    const pass = make(b);
    return {
      ...pass,
      fill(from, to) {
        const start = performance.now();
        pass.fill(from, to);
        work.ms += performance.now() - start;
      },
    };
  };
const peaks = createPeakMemo({ passes: { overview: timed(overviewPass), zoom: timed(zoomPass) } });
const buffers = new Map<string, AudioBuffer>();
const player = fakeDeck();
const objects = audioObjects({
  deck: player,
  mixer: { getMasterAnalyser: () => analyser, hasVoices: () => false, onVoiceStart: () => () => undefined },
  preload: async (url) => buffers.get(url) ?? null,
});
// What the page tests read and move: the deck's readings and calls, and the signal that it moved.
const deck = { state: player, moved: deckMoved };
const useLab = create<{ trackId: string | null }>(() => ({ trackId: null }));

type Shape = 'positive' | 'sine' | 'silence';

function makeBuffer(seconds: number, shape: Shape, rate = 44100): AudioBuffer {
  const buffer = new AudioBuffer({
    length: Math.round(seconds * rate),
    sampleRate: rate,
    numberOfChannels: 2,
  });
  for (let c = 0; c < 2; c++) {
    const data = buffer.getChannelData(c);
    for (let i = 0; i < data.length; i++)
      data[i] =
        shape === 'positive' ? 0.5 : shape === 'sine' ? 0.5 * Math.sin((2 * Math.PI * 440 * i) / rate) : 0;
  }
  return buffer;
}

let tone: OscillatorNode | null = null;

const lab = {
  deck,
  peaks,
  work,
  makeBuffer,
  useCues,
  useLibrary,
  useSettings,
  /** Puts a generated track in the library and on the deck, and shows it. */
  loadTrack({
    id,
    seconds,
    shape = 'positive',
    bpm,
    gridOffset,
    time = 0,
    onDeck = true,
  }: {
    id: string;
    seconds: number;
    shape?: Shape;
    bpm?: number;
    gridOffset?: number;
    time?: number;
    onDeck?: boolean;
  }) {
    const buffer = buffers.get(`generated:${id}`) ?? makeBuffer(seconds, shape);
    const url = `generated:${id}`;
    buffers.set(url, buffer);
    useLibrary.setState((s) => ({
      tracks: [
        ...s.tracks.filter((t) => t.id !== id),
        { id, title: id, artist: '', album: '', url, source: 'user', addedAt: 1, bpm, durationSec: 0 },
      ],
    }));
    if (onDeck)
      Object.assign(deck.state, { track: { id, bpm, gridOffset }, buffer, duration: seconds, time });
    useLab.setState({ trackId: id });
    deck.moved();
  },
  /** Makes a track's audio ahead of `loadTrack`, so that making it is not part of a measured load. */
  prepare(id: string, seconds: number, shape: Shape = 'sine') {
    buffers.set(`generated:${id}`, makeBuffer(seconds, shape));
  },
  /** Moves the deck's position and lets the readouts see it. */
  setTime(time: number) {
    deck.state.time = time;
    deck.moved();
  },
  /** A full-scale sine into the master analyser, the deck counting as playing while it sounds. */
  async tone(on: boolean) {
    await audio.resume();
    tone?.stop();
    tone = null;
    if (on) {
      tone = audio.createOscillator();
      tone.frequency.value = 441;
      tone.connect(analyser);
      tone.start();
    }
    deck.state.playing = on;
    deck.moved();
  },
};
Object.assign(globalThis, { deckLab: lab });

function Lab() {
  const trackId = useLab((s) => s.trackId);
  const track = useLibrary((s) => s.tracks.find((t) => t.id === trackId) ?? null);
  return (
    <AudioDoor.Provider value={objects}>
      <PeaksContext.Provider value={peaks}>
        <div style={{ position: 'absolute', left: 0, top: 40, width: 1000 }}>
          <OverviewWaveform trackId={trackId} height={56} className="w-full" />
        </div>
        <div style={{ position: 'absolute', left: 0, top: 140, width: 700 }}>
          <ZoomedWaveform trackId={trackId} height={120} zoomDuration={7} className="w-full" />
        </div>
        <div style={{ position: 'absolute', left: 720, top: 140, height: 200 }}>
          <MasterLevelMeter />
        </div>
        <div style={{ position: 'absolute', left: 820, top: 140 }}>
          <GeneratedCover track={track} playing={deck.state.playing} size={64} />
        </div>
        <button
          id="tone"
          style={{ position: 'absolute', left: 900, top: 300 }}
          onClick={() => void lab.tone(true)}
        >
          tone
        </button>
      </PeaksContext.Provider>
    </AudioDoor.Provider>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Lab />
  </StrictMode>,
);
