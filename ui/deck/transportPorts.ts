// What the transport panel drives outside itself: the deck's transport and events, the engine's three bus
// volumes, the pre-decoding of the next queue item and the page timer of a faded advance. Injected so the
// panel's tests hand it a fake deck and fake timers.
import { createContext, useContext } from 'react';
import { AudioEngine } from '../audio/engine';
import { musicPlayer, preloadTrackBuffer, type PlayerTrack } from '../audio/musicPlayer';

export type DeckState = 'stopped' | 'playing' | 'paused';
export type DeckTransition = 'none' | 'fade' | 'crossfade';

export interface TransportEvents {
  onStateChange?: (state: DeckState) => void;
  onTimeUpdate?: (seconds: number) => void;
  onTrackChange?: (track: PlayerTrack | null) => void;
  onQueueAdvance?: (trackId: string, queueIndex: number, manual: boolean) => void;
}

export interface TransportDeck {
  getTrack(): PlayerTrack | null;
  getState(): DeckState;
  getCurrentTime(): number;
  getFilter(): number;
  setFilter(value: number): void;
  setQueue(ids: string[], index: number): void;
  setTransitionMode(mode: DeckTransition, duration: number): void;
  /** Replaces the whole handler record; an empty record leaves the deck's events unheard. */
  setEventHandlers(handlers: TransportEvents): void;
  load(track: PlayerTrack, autoplay: boolean): Promise<void>;
  play(): void;
  pause(): void;
  stop(): void;
  next(): void;
  prev(): void;
  fadeOut(seconds: number): void;
}

export interface TransportMixer {
  setSfxBusVolume(value: number): void;
  setMasterVolume(value: number): void;
  setMusicVolume(value: number): void;
}

export interface TransportPorts {
  deck: TransportDeck;
  mixer: TransportMixer;
  /** Decodes a track into the deck's preload cache; reports its own failure and never rejects. */
  preload(url: string): Promise<unknown>;
  /** A page timer that nothing cancels. */
  later(callback: () => void, ms: number): void;
}

function playerDeck(): TransportDeck {
  const player = musicPlayer;
  return {
    getTrack: () => player.getTrack(),
    getState: () => player.getState(),
    getCurrentTime: () => player.getCurrentTime(),
    getFilter: () => player.getFilter(),
    setFilter: (value) => player.setFilter(value),
    setQueue: (ids, index) => player.setQueue(ids, index),
    setTransitionMode: (mode, duration) => player.setTransitionMode(mode, duration),
    setEventHandlers: (handlers) => player.setEventHandlers(handlers),
    load: (track, autoplay) => player.load(track, autoplay),
    play: () => player.play(),
    pause: () => player.pause(),
    stop: () => player.stop(),
    next: () => player.next(),
    prev: () => player.prev(),
    fadeOut: (seconds) => player.fadeOut(seconds),
  };
}

let live: TransportPorts | undefined;

export function liveTransport(): TransportPorts {
  live ??= {
    deck: playerDeck(),
    mixer: AudioEngine,
    preload: (url) => preloadTrackBuffer(url),
    later: (callback, ms) => void setTimeout(callback, ms),
  };
  return live;
}

export const TransportContext = createContext<TransportPorts | null>(null);

/** The ports of the nearest provider (tests), else the page's deck and engine. */
export function useTransport(): TransportPorts {
  return useContext(TransportContext) ?? liveTransport();
}
