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

/** The record the panel hands the deck for a library track: the shared one, with the beat grid's offset. */
export function queuePlayerTrack(track: LibraryTrack): PlayerTrack {
  const record = toPlayerTrack(track);
  return track.gridOffset === undefined ? record : { ...record, gridOffset: track.gridOffset };
}

/** What the handlers change of the panel itself. */
export interface PanelSink {
  trackLoading(trackId: string): void;
  trackChanged(track: PlayerTrack | null): void;
  playing(playing: boolean): void;
  position(seconds: number): void;
  filter(value: number): void;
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
  await ports.deck.load(queuePlayerTrack(track), autoplay);
}

/**
 * Starts decoding the track of the item after the current queue position, not awaited. Done whenever the
 * deck announces a track, so the next transition finds it decoded also after a play from a queue row or the
 * library, which load the deck themselves.
 */
function predecodeNext({ ports, tracks }: HandlerInputs): void {
  const { queue, queueIndex } = usePlaylists.getState();
  if (queueIndex < 0 || queueIndex + 1 >= queue.length) return;
  const following = tracks.find((t) => t.id === queue[queueIndex + 1]);
  if (following?.url) void ports.preload(following.url);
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
      predecodeNext(inputs);
    },
    onQueueAdvance: (trackId, index, manual) => {
      usePlaylists.getState().setQueueIndex(index);
      if (manual && !autoNext) return;
      if (manual && transitionMode === 'fade') {
        ports.deck.fadeOut(FADE_SECONDS);
        // Never cancelled: the deck has already faded to silence, so the load must come.
        ports.later(() => void loadFromQueue(trackId, true, inputs), FADE_LOAD_DELAY_MS);
        return;
      }
      void loadFromQueue(trackId, true, inputs);
    },
  };
}
