// The audio objects for tests, and a wrapper that hands them in through the one door.
import type { ReactNode } from 'react';
import type { DeckPort, MixerPort, PreloadPort } from '../audio/ports';
import { AudioDoor, type AudioObjects } from '../hooks/useAudio';
import { fakeDeck, type FakeDeck } from './deck';
import { isRecording, recording } from './recording';

/** What a test hands in: any of the objects, or the members of a port it gives. */
export interface GivenAudio {
  deck?: Partial<DeckPort> | FakeDeck;
  mixer?: Partial<MixerPort>;
  preload?: PreloadPort;
}

// A port the test wrote out as a literal gets the members it lacks as recorded calls; an object of a class
// (the real engine, a test's own fake) is handed in as it is.
const recorded = <T extends object>(port: Partial<T>): T =>
  (Object.getPrototypeOf(port) === Object.prototype && !isRecording(port) ? recording<T>(port) : port) as T;

/**
 * The audio objects of a test: the ports given, else a fake deck and a recording mixer; a preload that finds
 * nothing.
 */
export function audioObjects({ deck, mixer, preload }: GivenAudio = {}): AudioObjects {
  return {
    deck: recorded<DeckPort>((deck ?? fakeDeck()) as Partial<DeckPort>),
    mixer: recorded<MixerPort>(mixer ?? {}),
    preload: preload ?? (async () => null),
  };
}

/** Renders `children` with `objects` behind the door, for `render(ui, { wrapper: audioWrapper(...) })`. */
export function audioWrapper(given: GivenAudio | AudioObjects = {}) {
  const objects = audioObjects(given);
  return function AudioWrapper({ children }: { children: ReactNode }) {
    return <AudioDoor.Provider value={objects}>{children}</AudioDoor.Provider>;
  };
}
