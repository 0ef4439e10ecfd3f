// The deck's waveforms and meter over the audio objects behind the door: the player's readings, its track
// preload, the mixer's master analyser and voices, and the peak memo.
import { useContext } from 'react';
import type { DeckPort, MixerPort } from '../audio/ports';
import { memoPerPair } from '../components/utils';
import { useAudioObjects, type AudioObjects } from '../hooks/useAudio';
import type { PeakMemo } from '../waveform/peakMemo';
import { PeaksContext, withPositionClock, type Deck, type DeckView } from './ports';

/** What the waveforms read and scratch of the player. */
type ViewedPlayer = Pick<
  DeckPort,
  | 'getTrack'
  | 'getBuffer'
  | 'getCurrentTime'
  | 'getDuration'
  | 'getState'
  | 'isStopping'
  | 'isScratching'
  | 'startScratch'
  | 'scratch'
  | 'stopScratch'
>;

const moveListeners = new Set<() => void>();

/**
 * Tells the deck's readouts that the deck may have started, stopped or jumped. The handler of the player's
 * events (the transport panel) calls it on every state change and position report.
 */
export function deckMoved(): void {
  for (const listener of [...moveListeners]) listener();
}

/** The player as the waveforms see it: its readings, and a move signal after every scratch step. */
function playerView(player: ViewedPlayer): DeckView {
  return {
    getTrack: () => player.getTrack(),
    getBuffer: () => player.getBuffer(),
    getCurrentTime: () => player.getCurrentTime(),
    getDuration: () => player.getDuration(),
    isMoving: () => player.getState() === 'playing' || player.isStopping || player.isScratching,
    startScratch: () => {
      player.startScratch();
      deckMoved();
    },
    scratch: (time) => {
      player.scratch(time, 0);
      deckMoved();
    },
    stopScratch: () => {
      player.stopScratch();
      deckMoved();
    },
    onMove: (listener) => {
      moveListeners.add(listener);
      return () => moveListeners.delete(listener);
    },
  };
}

type MeteredMixer = Pick<MixerPort, 'getMasterAnalyser' | 'hasVoices' | 'onVoiceStart'>;

function masterAnalyser(mixer: MeteredMixer): AnalyserNode | null {
  try {
    return mixer.getMasterAnalyser() ?? null;
  } catch {
    return null;
  }
}

/**
 * The waveforms' ports over `objects`, one view and position clock for each set of objects and peaks, shared
 * by every waveform; the preload is looked up on every call.
 */
export const deckViewOf = memoPerPair((objects: AudioObjects, peaks: PeakMemo): Deck => {
  const { deck, mixer } = objects;
  return withPositionClock({
    deck: playerView(deck),
    preload: (url) => objects.preload(url),
    peaks,
    masterAnalyser: () => masterAnalyser(mixer),
    soundsElsewhere: () => mixer.hasVoices(),
    onSoundElsewhere: (listener) => mixer.onVoiceStart(listener),
  });
});

/** The waveforms' ports over the objects behind the audio door. */
export function useDeck(): Deck {
  return deckViewOf(useAudioObjects(), useContext(PeaksContext));
}
