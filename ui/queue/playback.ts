// Starting the deck from a queue row or a playlist entry. What it touches is handed in, so the panel's
// tests run it with a fake deck.
import type { DeckPort } from '../audio/ports';
import { toPlayerTrack } from '../store/playerTrack';
import type { PlaylistItem } from '../store/playlists';
import type { TrackMap } from './queueLogic';

/** The part of the deck the panel drives. */
export type Deck = Pick<DeckPort, 'load' | 'getTrack'>;

export interface PlayDeps {
  byId: TrackMap;
  setQueue(trackIds: string[], position: number): void;
  select(trackId: string): void;
  deck: Deck;
}

function start(trackId: string, queue: string[], position: number, deps: PlayDeps): void {
  const track = deps.byId.get(trackId)!;
  deps.setQueue(queue, position);
  deps.select(trackId);
  void deps.deck.load(toPlayerTrack(track), true);
}

/** Plays the queue item at `position`; a track gone from the library plays nothing. */
export function playFromQueue(queue: string[], position: number, deps: PlayDeps): void {
  const trackId = queue[position];
  if (trackId === undefined || !deps.byId.has(trackId)) return;
  start(trackId, queue, position, deps);
}

/**
 * Plays a playlist entry: the queue becomes the playlist's tracks still in the library, in order, the
 * current item at the first occurrence of the entry's track.
 */
export function playFromPlaylist(items: readonly PlaylistItem[], trackId: string, deps: PlayDeps): void {
  if (!deps.byId.has(trackId)) return;
  const queue = items.map((item) => item.trackId).filter((id) => deps.byId.has(id));
  start(trackId, queue, queue.indexOf(trackId), deps);
}
