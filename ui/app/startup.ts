// Start-up steps of the application root that need no rendering.
import type { DeckPort } from '../audio/ports';
import { applyBusVolume, BUS_SETTING, BUSES, type BusMixer } from '../control/busVolume';
import { useLibrary } from '../store/library';
import { createBank, usePads } from '../store/pads';
import { useSettings } from '../store/settings';
import { importSceneArchive } from '../scenes/archive';
import { notifyNotCopied } from '../notices/mediaNotices';
import { pushDuckingAndVinyl, type DuckingTarget, type VinylTarget } from '../settings/audioPush';

const MIN_BANKS = 4;

let defaultScene: Promise<void> | undefined;

/**
 * Imports the embedded default scene while it has not been imported yet. Runs at most once per page load,
 * however often the root mounts. When its sounds cannot be copied into the media folder the scene is not
 * added and the flag stays unset, so the next start tries again; the operator is told which and why.
 */
export function bootstrapDefaultScene(): Promise<void> {
  defaultScene ??= (async () => {
    if (useSettings.getState().hasLoadedDefaultScene) return;
    try {
      const response = await fetch('/default_scene.halvix');
      if (!response.ok) return;
      const file = new File([await response.blob()], 'default_scene.halvix');
      const outcome = await importSceneArchive(file, true);
      if (outcome.ok) useSettings.getState().set('hasLoadedDefaultScene', true);
      notifyNotCopied(
        outcome.notCopied,
        'The default scene was not added; it is tried again at the next start.',
      );
    } catch (error) {
      console.error('Failed to load default scene:', error);
    }
  })();
  return defaultScene;
}

/** Puts the stored bus volumes, ducking values and vinyl times into the mixer and the deck. */
export function applyStoredAudio(mixer: BusMixer & DuckingTarget, deck: VinylTarget): void {
  const s = useSettings.getState();
  for (const bus of BUSES) applyBusVolume(mixer, bus, s[BUS_SETTING[bus]]);
  // Stored ducking must hold from the start, not only once the settings view has been opened.
  pushDuckingAndVinyl(s, mixer, deck, { vinylStartTime: 0.5, vinylStopTime: 0.8 });
}

/** Lets the deck's tempo guesses reach the library, where the track keeps them; answers the undoing. */
export function connectDeck(deck: Pick<DeckPort, 'tempoFound'>): () => void {
  const before = deck.tempoFound;
  deck.tempoFound = (trackId, bpm) => useLibrary.getState().updateTrack(trackId, { bpm });
  return () => void (deck.tempoFound = before);
}

/** Appends fresh banks while the pads store holds fewer than four; nothing else of it changes. */
export function topUpBanks(): void {
  const { banks } = usePads.getState();
  const list = Array.isArray(banks) ? banks : [];
  if (list.length >= MIN_BANKS) return;
  const next = [...list];
  while (next.length < MIN_BANKS) next.push(createBank());
  usePads.setState({ banks: next });
}
