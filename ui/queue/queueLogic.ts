// What the queue and playlists panel shows and takes: track lookup, row ids, moves, the playlist filter
// and totals, and the dropped-ids parse. Stored fields are read defensively, as the library view does.
import { arrayMove } from '@dnd-kit/sortable';
import { text } from '../library/libraryList';
import type { LibraryTrack } from '../store/library';
import type { Playlist, PlaylistItem } from '../store/playlists';

export type TrackMap = ReadonlyMap<string, LibraryTrack>;

const maps = new WeakMap<readonly LibraryTrack[], TrackMap>();

/** The tracks by id, built once per track list (the store hands a new list on every change). */
export function tracksById(tracks: readonly LibraryTrack[]): TrackMap {
  let map = maps.get(tracks);
  if (!map) {
    map = new Map(tracks.map((t) => [t.id, t]));
    maps.set(tracks, map);
  }
  return map;
}

/** Whole minutes, ":" and two-digit seconds; "0:00" for no length. Minutes never wrap into hours. */
export function formatRowDuration(seconds: unknown): string {
  const whole =
    typeof seconds === 'number' && Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

export const rowNumber = (n: number): string => String(n).padStart(2, '0');

/** The label button's text: the label, else the artist, else a prompt. */
export function labelText(track: LibraryTrack): string {
  const label = text(track.label);
  if (label !== '') return label;
  const artist = text(track.artist);
  return artist !== '' ? artist : 'Add singer...';
}

/** A queue row's sortable id; unique when a track is queued twice. */
export const queueRowId = (position: number, trackId: string): string => `queue-${position}-${trackId}`;

/** The position in a queue row id: between the first two "-" (track ids hold "-" themselves). */
export function queueRowPosition(id: string): number | null {
  const m = /^queue-(\d+)-/.exec(id);
  return m ? Number(m[1]) : null;
}

/** The list with the item at `from` taken out and put in at `to`; null when either is outside it. */
export function moved<T>(list: readonly T[], from: number | null, to: number | null): T[] | null {
  if (from === null || to === null) return null;
  if (from < 0 || to < 0 || from >= list.length || to >= list.length) return null;
  return arrayMove(list.slice(), from, to);
}

/** The playlist shown: the active one, else the first, else none. */
export const shownPlaylist = (playlists: readonly Playlist[], activeId: string | null): Playlist | null =>
  playlists.find((p) => p.id === activeId) ?? playlists[0] ?? null;

/** Entries whose track's title or artist holds the search text, in any letter case; missing tracks never. */
export function filterEntries(
  items: readonly PlaylistItem[],
  byId: TrackMap,
  search: string,
): PlaylistItem[] {
  if (search === '') return items as PlaylistItem[];
  const needle = search.toLowerCase();
  return items.filter((item) => {
    const track = byId.get(item.trackId);
    return (
      !!track &&
      (text(track.title).toLowerCase().includes(needle) || text(track.artist).toLowerCase().includes(needle))
    );
  });
}

/** "<n> tracks • <m:ss>" over every entry, missing tracks counted at no length. */
export function playlistSummary(items: readonly PlaylistItem[], byId: TrackMap): string {
  let total = 0;
  for (const item of items) {
    const d = byId.get(item.trackId)?.durationSec;
    if (typeof d === 'number' && Number.isFinite(d) && d > 0) total += d;
  }
  return `${items.length} tracks • ${formatRowDuration(total)}`;
}

/** The track ids a drop carries: a JSON list of ids; anything else gives none, and non-text entries go. */
export function parseTrackIds(data: string | null | undefined): string[] {
  if (!data) return [];
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return [];
  }
  return Array.isArray(value) ? value.filter((id): id is string => typeof id === 'string') : [];
}
