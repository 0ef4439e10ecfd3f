// The deck for tests and the lab pages: a recording of every call but the readings, a position that moves
// only when told, scratching that jumps straight to the asked time, and a track record set by hand.
import type { DeckPort } from '../audio/ports';
import type { DecodedAudio } from '../waveform/trackPeaks';
import { recording, type Recording } from './recording';

/** What the test sets and the deck reads back. */
export interface DeckReadings {
  /** Only the members a view reads of the loaded record need be there. */
  track: { id?: string; bpm?: unknown; gridOffset?: unknown } | null;
  buffer: DecodedAudio | null;
  time: number;
  duration: number;
  playing: boolean;
  isScratching: boolean;
  isStopping: boolean;
}

export type FakeDeck = Recording<Omit<DeckPort, keyof DeckReadings>> & DeckReadings;

const READINGS = ['getTrack', 'getBuffer', 'getCurrentTime', 'getDuration', 'getState'] as const;

export function fakeDeck(start: Partial<DeckReadings> = {}): FakeDeck {
  type Shape = Omit<DeckPort, keyof DeckReadings> & DeckReadings;
  const given: Partial<Shape> & DeckReadings = {
    track: null,
    buffer: null,
    time: 0,
    duration: 0,
    playing: false,
    isScratching: false,
    isStopping: false,
    ...start,
    getTrack: () => given.track as ReturnType<DeckPort['getTrack']>,
    getBuffer: () => given.buffer as AudioBuffer | null,
    getCurrentTime: () => given.time,
    getDuration: () => given.duration,
    getState: () => (given.playing ? 'playing' : 'stopped'),
    startScratch: () => void (given.isScratching = true),
    scratch: (time) => void (given.time = time),
    stopScratch: () => void (given.isScratching = false),
  };
  return recording<Shape>(given, READINGS) as FakeDeck;
}
