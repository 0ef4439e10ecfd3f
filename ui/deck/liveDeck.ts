// The real ports of the deck's waveforms and meter: the page's music player, its track preload, the
// engine's master analyser and the shared peak memo.
import { useContext } from 'react';
import { AudioEngine } from '../audio/engine';
import { musicPlayer, preloadTrackBuffer } from '../audio/musicPlayer';
import { trackPeakMemo } from '../waveform/peakMemo';
import type { DecodedAudio } from '../waveform/trackPeaks';
import { DeckContext, withPositionClock, type Deck, type DeckTrack, type DeckView } from './ports';

// The player's surface as the waveforms use it; members the loaded player lacks are read as absent.
interface PlayerSurface {
  getTrack(): DeckTrack | null;
  getBuffer(): DecodedAudio | null;
  getCurrentTime(): number;
  getDuration(): number;
  getState(): string;
  isStopping: boolean;
  isScratching: boolean;
  seek(time: number): void;
  startScratch(): void;
  scratch(time: number, velocity?: number): void;
  stopScratch(): void;
}

const moveListeners = new Set<() => void>();

/**
 * Tells the deck's readouts that the deck may have started, stopped or jumped. The handler of the player's
 * events (the transport panel) calls it on every state change and position report.
 */
export function deckMoved(): void {
  for (const listener of [...moveListeners]) listener();
}

function playerView(): DeckView {
  const player = musicPlayer as unknown as Partial<PlayerSurface>;
  let scrubbing = false;
  return {
    getTrack: () => player.getTrack?.() ?? null,
    getBuffer: () => player.getBuffer?.() ?? null,
    getCurrentTime: () => player.getCurrentTime?.() ?? 0,
    getDuration: () => player.getDuration?.() ?? 0,
    isMoving: () =>
      player.getState?.() === 'playing' ||
      player.isStopping === true ||
      player.isScratching === true ||
      scrubbing,
    // A player without scratching is scrubbed by seeking.
    startScratch: () => {
      if (player.startScratch) player.startScratch();
      else scrubbing = true;
      deckMoved();
    },
    scratch: (time) => {
      if (player.scratch) player.scratch(time, 0);
      else player.seek?.(time);
      deckMoved();
    },
    stopScratch: () => {
      scrubbing = false;
      player.stopScratch?.();
      deckMoved();
    },
    onMove: (listener) => {
      moveListeners.add(listener);
      return () => moveListeners.delete(listener);
    },
  };
}

function masterAnalyser(): AnalyserNode | null {
  try {
    return AudioEngine.getMasterAnalyser() ?? null;
  } catch {
    return null;
  }
}

let live: Deck | undefined;

export function liveDeck(): Deck {
  live ??= withPositionClock({
    deck: playerView(),
    preload: preloadTrackBuffer,
    peaks: trackPeakMemo,
    masterAnalyser,
    soundsElsewhere: () => AudioEngine.hasVoices(),
    onSoundElsewhere: (listener) => AudioEngine.onVoiceStart(listener),
  });
  return live;
}

/** The ports of the nearest provider (tests, the lab page), else the page's real deck. */
export function useDeck(): Deck {
  return useContext(DeckContext) ?? liveDeck();
}
