// The one door from React to the audio objects: the page's wiring hands them in at the root, and views read
// them through these hooks, each taking the slice of a port it uses (their tests hand in fakes the same way).
import { createContext, useContext } from 'react';
import type { DeckPort, MixerPort, PreloadPort } from '../audio/ports';

export interface AudioObjects {
  deck: DeckPort;
  mixer: MixerPort;
  /** Decodes a track into the deck's cache ahead of its load; reports its own failure, never rejects. */
  preload: PreloadPort;
}

export const AudioDoor = createContext<AudioObjects | null>(null);

/** All the audio objects behind the door, for a view that derives its own from them. */
export function useAudioObjects(): AudioObjects {
  const objects = useContext(AudioDoor);
  if (!objects) throw new Error('The audio objects are handed in through AudioDoor at the root.');
  return objects;
}

/** The page's music deck. */
export const useDeckPort = (): DeckPort => useAudioObjects().deck;

/** The page's mixer and sound-effect player. */
export const useMixer = (): MixerPort => useAudioObjects().mixer;

/** The deck's track preload. */
export const usePreload = (): PreloadPort => useAudioObjects().preload;
