// The record the deck is handed for a library track; the library view and the queue panel both build it.
import type { PlayerTrack } from '../audio/musicPlayer';
import type { LibraryTrack } from './library';

const num = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

export function toPlayerTrack(track: LibraryTrack): PlayerTrack {
  return {
    id: track.id,
    title: track.title,
    artist: track.artist,
    album: track.album,
    durationSec: num(track.durationSec),
    category: track.source,
    bpm: num(track.bpm),
    key: '',
    url: track.url,
    source: track.source,
  };
}
