// What the transport panel drives outside itself: the deck's transport and events, the mixer's three bus
// volumes and the pre-decoding of the next queue item, all handed in through the audio door.
import { useMemo } from 'react';
import type {
  DeckPort,
  MixerPort,
  PlayerEvents,
  PlayerState,
  PreloadPort,
  TransitionMode,
} from '../audio/ports';
import { useDeckPort, useMixer, usePreload } from '../hooks/useAudio';

export type DeckState = PlayerState;
export type DeckTransition = TransitionMode;
export type TransportEvents = PlayerEvents;

export type TransportDeck = Pick<
  DeckPort,
  | 'getTrack'
  | 'getState'
  | 'getCurrentTime'
  | 'getFilter'
  | 'setFilter'
  | 'setQueue'
  | 'upcoming'
  | 'setTransitionMode'
  | 'setEventHandlers'
  | 'load'
  | 'play'
  | 'pause'
  | 'stop'
  | 'next'
  | 'prev'
  | 'fadeOut'
>;

export type TransportMixer = Pick<MixerPort, 'setSfxBusVolume' | 'setMasterVolume' | 'setMusicVolume'>;

export interface TransportPorts {
  deck: TransportDeck;
  mixer: TransportMixer;
  preload: PreloadPort;
}

/** The deck, mixer and preload behind the audio door. */
export function useTransport(): TransportPorts {
  const deck = useDeckPort();
  const mixer = useMixer();
  const preload = usePreload();
  return useMemo(() => ({ deck, mixer, preload }), [deck, mixer, preload]);
}
