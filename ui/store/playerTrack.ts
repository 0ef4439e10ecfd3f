// The record the deck is handed for a library track; every road that loads one (a library row, a queue or
// playlist row, the panel's advance) builds it here, so the beat grid's offset always comes along.
import type { PlayerTrack } from '../audio/musicPlayer';
import type { LibraryTrack } from './library';

const num = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

export function toPlayerTrack(track: LibraryTrack): PlayerTrack {
  const record: PlayerTrack = {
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
  if (typeof track.gridOffset === 'number' && Number.isFinite(track.gridOffset))
    record.gridOffset = track.gridOffset;
  return record;
}
