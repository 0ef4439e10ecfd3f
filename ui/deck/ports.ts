// What the deck's waveforms and meter touch outside themselves: the deck, the track preload and the master
// analyser (all three from the audio door), and the peak memo.
import { createContext } from 'react';
import { createReadoutClock, type ReadoutClock } from '../audio/readout';
import { trackPeakMemo, type PeakMemo } from '../waveform/peakMemo';
import type { DecodedAudio } from '../waveform/trackPeaks';

/** What the waveforms read of the deck's loaded track record. */
export interface DeckTrack {
  id: string;
  bpm?: unknown;
  gridOffset?: unknown;
}

export interface DeckView {
  getTrack(): DeckTrack | null;
  getBuffer(): DecodedAudio | null;
  getCurrentTime(): number;
  getDuration(): number;
  /** The position moves or something is heard from the deck: playing, braking or scratching. */
  isMoving(): boolean;
  startScratch(): void;
  scratch(time: number): void;
  stopScratch(): void;
  /** `listener` is told whenever the deck may have begun to move or jumped; answers its removal. */
  onMove(listener: () => void): () => void;
}

export interface DeckPorts {
  deck: DeckView;
  /** A track's decoded audio by its `url`, from the deck's preload cache; null when it cannot be had. */
  preload(url: string): Promise<DecodedAudio | null>;
  peaks: PeakMemo;
  /** The master bus's analyser, null when no audio graph can be built. */
  masterAnalyser(): AnalyserNode | null;
  /** Whether anything else sounds through the master bus (the pads' voices). */
  soundsElsewhere(): boolean;
  /** `listener` is told whenever a sound starts elsewhere; answers its removal. */
  onSoundElsewhere(listener: () => void): () => void;
}

export interface DeckSample {
  time: number;
  duration: number;
}

export interface Deck extends DeckPorts {
  /** The deck's position and duration, sampled once a frame for all readers while the deck moves. */
  position: ReadoutClock<DeckSample>;
}

/** Adds the position clock to a set of ports. */
export function withPositionClock(ports: DeckPorts): Deck {
  const position = createReadoutClock<DeckSample>({
    sample: () => ({ time: ports.deck.getCurrentTime(), duration: ports.deck.getDuration() }),
    busy: () => ports.deck.isMoving(),
  });
  ports.deck.onMove(position.wake);
  return { ...ports, position };
}

/** The peaks the waveforms draw: the page's shared memo, unless a test or the lab page hands in its own. */
export const PeaksContext = createContext<PeakMemo>(trackPeakMemo);
