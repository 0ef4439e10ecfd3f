// A deck for tests and the lab page: a position that moves only when told, scratching that jumps straight
// to the asked time, and a record of what the waveforms asked of it.
import { createPeakMemo, type PeakMemo } from '../waveform/peakMemo';
import type { DecodedAudio } from '../waveform/trackPeaks';
import { withPositionClock, type Deck, type DeckTrack } from './ports';

export interface FakeDeckState {
  track: DeckTrack | null;
  buffer: DecodedAudio | null;
  time: number;
  duration: number;
  playing: boolean;
  scratching: boolean;
  calls: string[];
}

export interface FakeDeck extends Deck {
  state: FakeDeckState;
  /** Tells the readouts that the deck moved (as the player's events would). */
  moved(): void;
}

export function createFakeDeck({
  preload = async () => null,
  peaks = createPeakMemo(),
  analyser = null,
}: {
  preload?: (url: string) => Promise<DecodedAudio | null>;
  peaks?: PeakMemo;
  analyser?: AnalyserNode | null;
} = {}): FakeDeck {
  const state: FakeDeckState = {
    track: null,
    buffer: null,
    time: 0,
    duration: 0,
    playing: false,
    scratching: false,
    calls: [],
  };
  const listeners = new Set<() => void>();
  const moved = () => listeners.forEach((l) => l());
  const deck = withPositionClock({
    deck: {
      getTrack: () => state.track,
      getBuffer: () => state.buffer,
      getCurrentTime: () => state.time,
      getDuration: () => state.duration,
      isMoving: () => state.playing || state.scratching,
      startScratch: () => {
        state.calls.push('startScratch');
        state.scratching = true;
        moved();
      },
      scratch: (time) => {
        state.calls.push(`scratch ${time.toFixed(3)}`);
        state.time = time;
      },
      stopScratch: () => {
        state.calls.push('stopScratch');
        state.scratching = false;
        moved();
      },
      onMove: (listener) => {
        listeners.add(listener);
        return () => listeners.delete(listener);
      },
    },
    preload,
    peaks,
    masterAnalyser: () => analyser,
    soundsElsewhere: () => false,
    onSoundElsewhere: () => () => undefined,
  });
  return { ...deck, state, moved };
}
