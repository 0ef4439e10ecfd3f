// Every registration and hook-up of the page, made once at start: the audio objects the views reach
// through AudioDoor, the audio's own hook-ups (idle suspension, the voices' readout, the deck's tempo
// guesses, the effect settings, the stored levels; these once the first frame is painted), what the
// actions of keys and controllers do (the action table on the page's deck and mixer, the pads' trigger),
// the stored state joined to the shell and the notices, and the page's stores and deck for a run driven
// by WebDriver. Nothing registers itself by being imported.
import { suspendWhenIdle } from '../audio/context';
import { AudioEngine } from '../audio/engine';
import { musicPlayer, preloadTrackBuffer } from '../audio/musicPlayer';
import { VoiceReadout } from '../audio/voiceReadout';
import { createActionTable } from '../control/actionTable';
import { Actions } from '../control/actions';
import { padTriggerOf } from '../pads/padActions';
import type { DeckPort, MixerPort } from '../audio/ports';
import type { AudioObjects } from '../hooks/useAudio';
import { padHandler } from '../pads/padTrigger';
import { flushStoredState, writeOnPageHide, type StoredStart } from '../store/persist';
import { handEffectsTo, type EffectDeck } from '../store/settings';
import { applyStoredAudio, connectDeck } from './startup';
import { afterFirstPaint } from './firstPaint';
import { wireStoredState } from './storedStateWiring';

const audio: AudioObjects = { deck: musicPlayer, mixer: AudioEngine, preload: preloadTrackBuffer };

/** The page's audio objects, for the root to hand in through AudioDoor. */
export const pageAudio = (): AudioObjects => audio;

/** Wakes the voices' readout whenever a voice starts; answers its removal. */
export const wireVoiceReadout = (mixer: Pick<MixerPort, 'onVoiceStart'> = AudioEngine): (() => void) =>
  mixer.onVoiceStart(VoiceReadout.wake);

/** What the audio hook-ups touch of the deck and the mixer. */
interface HookedAudio {
  deck: Pick<DeckPort, 'isSounding' | 'tempoFound' | 'vinylStartTime' | 'vinylStopTime'> & EffectDeck;
  mixer: Pick<MixerPort, 'hasVoices' | 'onVoiceStart'> & Parameters<typeof applyStoredAudio>[0];
}

/**
 * Hooks the audio objects up: the shared context suspends while neither the mixer nor the deck sounds, the
 * voices' readout wakes, the deck's tempo guesses reach the library and its effect unit follows the
 * settings, and the stored levels, ducking and vinyl times are applied. Answers the undoing.
 */
export function wireAudio({ deck, mixer }: HookedAudio = audio): () => void {
  const removals = [
    suspendWhenIdle(() => mixer.hasVoices()),
    suspendWhenIdle(() => deck.isSounding()),
    wireVoiceReadout(mixer),
    connectDeck(deck),
    handEffectsTo(deck),
  ];
  applyStoredAudio(mixer, deck);
  return () => removals.forEach((remove) => remove());
}

/** Installs the handler of every action id: the table on the deck and the mixer, the pads' trigger. */
export function wireActions(): () => void {
  const removals = [
    Actions.handle(createActionTable({ deck: musicPlayer, mixer: AudioEngine })),
    Actions.handle({ pad: padHandler(padTriggerOf(AudioEngine, musicPlayer)) }),
  ];
  return () => removals.forEach((remove) => remove());
}

// A run driven by WebDriver reaches the stores and the deck, so its tests can change them as the views do.
async function exposeToWebDriver(): Promise<void> {
  const [stores, { createPeakMemo, trackPeakMemo }] = await Promise.all([
    import('../store/index'),
    import('../waveform/peakMemo'),
  ]);
  Object.defineProperty(window, '__halvixStores', { value: { ...stores, flushStoredState } });
  Object.defineProperty(window, '__halvixDeck', {
    value: { musicPlayer, preloadTrackBuffer, peakMemo: { createPeakMemo, trackPeakMemo } },
  });
}

/**
 * Wires the page once every store exists, before anything renders; the audio's hook-ups follow the first
 * paint. Answers what to run once the interface is there (the stored state's notices).
 */
export async function wirePage(stored: StoredStart, inShell: boolean): Promise<() => void> {
  const showStoredNotices = wireStoredState(stored, inShell);
  writeOnPageHide(window);
  // Opening the audio context holds the page's thread for a quarter of a second: the window is drawn first.
  afterFirstPaint(() => wireAudio());
  wireActions();
  if (navigator.webdriver) await exposeToWebDriver();
  return showStoredNotices;
}
