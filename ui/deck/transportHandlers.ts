// The deck's events as the transport panel handles them: store changes, and the load of the queue item an
// advance names (after the deck's own fade when Next is pressed in "fade" mode).
import type { PlayerTrack } from '../audio/musicPlayer';
import { useCues } from '../store/cues';
import { useLibrary, type LibraryTrack } from '../store/library';
import { toPlayerTrack } from '../store/playerTrack';
import { usePlaylists } from '../store/playlists';
import { useSettings, type TransitionMode } from '../store/settings';
import type { TransportEvents, TransportPorts } from './transportPorts';

/** A manual advance in "fade" mode loads this long after the deck's 2 s fade to silence began. */
export const FADE_LOAD_DELAY_MS = 1900;
const FADE_SECONDS = 2;
export const NEUTRAL_FILTER = 0.5;

/** What the handlers change of the panel itself. */
export interface PanelSink {
  trackLoading(trackId: string): void;
  trackChanged(track: PlayerTrack | null): void;
  playing(playing: boolean): void;
  position(seconds: number): void;
  filter(value: number): void;
  /** A load failed: which file and why, shown until the next track. */
  failure(message: string): void;
}

export interface HandlerInputs {
  ports: TransportPorts;
  panel: PanelSink;
  tracks: readonly LibraryTrack[];
  autoNext: boolean;
  transitionMode: TransitionMode;
}

/** Loads a queue item's track; a track gone from the library loads nothing. */
export async function loadFromQueue(
  trackId: string,
  autoplay: boolean,
  inputs: HandlerInputs,
): Promise<void> {
  const { ports, panel, tracks } = inputs;
  const track = tracks.find((t) => t.id === trackId);
  if (!track) return;
  useLibrary.getState().select(trackId);
  panel.trackLoading(trackId);
  await ports.deck.load(toPlayerTrack(track), autoplay);
}

// Sources being decoded ahead: the deck's word on the next item and a track change often name the same one.
const predecoding = new Set<string>();

/** Starts decoding the library track `trackId` into the deck's cache, not awaited. */
function predecode(trackId: string | null, { ports, tracks }: HandlerInputs): void {
  if (trackId === null) return;
  const url = tracks.find((t) => t.id === trackId)?.url;
  if (!url || predecoding.has(url)) return;
  predecoding.add(url);
  void ports.preload(url).finally(() => predecoding.delete(url));
}

export function deckHandlers(inputs: HandlerInputs): TransportEvents {
  const { ports, panel, autoNext, transitionMode } = inputs;
  return {
    onStateChange: (state) => {
      const playing = state === 'playing';
      panel.playing(playing);
      usePlaylists.getState().setIsPlaying(playing);
    },
    onTimeUpdate: (seconds) => panel.position(seconds),
    onTrackChange: (track) => {
      panel.trackChanged(track);
      useCues.getState().setCurrentTrackId(track?.id ?? null);
      useSettings.getState().set('effectOn', false);
      panel.filter(NEUTRAL_FILTER);
      ports.deck.setFilter(NEUTRAL_FILTER);
      // Also after a play from a queue row or the library, which load the deck themselves.
      predecode(ports.deck.upcoming(), inputs);
    },
    // Whichever way an item became next (queue order, shuffle, a drop, an edit), the deck says so.
    onUpcoming: (trackId) => predecode(trackId, inputs),
    onError: (message) => panel.failure(message),
    onQueueAdvance: (trackId, index, manual) => {
      usePlaylists.getState().setQueueIndex(index);
      if (manual && !autoNext) return;
      if (manual && transitionMode === 'fade') {
        ports.deck.fadeOut(FADE_SECONDS);
        // Never cancelled: the deck has already faded to silence, so the load must come.
        setTimeout(() => void loadFromQueue(trackId, true, inputs), FADE_LOAD_DELAY_MS);
        return;
      }
      void loadFromQueue(trackId, true, inputs);
    },
  };
}
