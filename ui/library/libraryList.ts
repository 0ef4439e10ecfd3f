// What the library view shows: the visible list, the album filter's entries, times, the selection rules
// and the drag payload. Stored fields are read defensively: a damaged record shows blanks, never throws.
import type { LibraryTrack } from '../store/library';

export const ALL_ALBUMS = 'All';
export const TRACK_IDS_TYPE = 'application/x-track-ids';

/** A stored field as display text; anything that is not text shows as empty. */
export const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** "—" for no length, else whole minutes, ":" and two-digit seconds (minutes never wrap into hours). */
export function formatTrackDuration(seconds: unknown): string {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds) || seconds <= 0) return '—';
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

export interface SearchEntry {
  track: LibraryTrack;
  album: string;
  /** Title, artist and album lower-cased, joined by a character no search text holds. */
  haystack: string;
}

/** Built once per change of the track list, so a keystroke only scans prepared text. */
export const buildSearchIndex = (tracks: readonly LibraryTrack[]): SearchEntry[] =>
  tracks.map((track) => ({
    track,
    album: text(track.album),
    haystack: [text(track.title), text(track.artist), text(track.album)].join('\u0000').toLowerCase(),
  }));

export function visibleTracks(index: readonly SearchEntry[], album: string, search: string): LibraryTrack[] {
  const needle = search.toLowerCase();
  const out: LibraryTrack[] = [];
  for (const entry of index) {
    if (album !== ALL_ALBUMS && entry.album !== album) continue;
    if (needle !== '' && !entry.haystack.includes(needle)) continue;
    out.push(entry.track);
  }
  return out;
}

/** "All", then every distinct non-empty album in the order the library first carries it. */
export function albumOptions(index: readonly SearchEntry[]): string[] {
  const seen = new Set<string>([ALL_ALBUMS]);
  for (const { album } of index) if (album !== '') seen.add(album);
  return [...seen];
}

export interface Selection {
  ids: string[];
  anchor: string | null;
}

export const EMPTY_SELECTION: Selection = { ids: [], anchor: null };

export interface ClickKeys {
  toggle: boolean;
  range: boolean;
}

/**
 * A click on a track: with toggle (Ctrl/Cmd) the id goes in or out; with range (Shift) and an anchor,
 * every visible track from the anchor to this one is added; else this track alone (`single` is true, so
 * the caller also selects it in the store).
 */
export function clickSelection(
  current: Selection,
  id: string,
  keys: ClickKeys,
  visibleIds: readonly string[],
): { selection: Selection; single: boolean } {
  if (keys.toggle) {
    const ids = current.ids.includes(id) ? current.ids.filter((x) => x !== id) : [...current.ids, id];
    return { selection: { ids, anchor: id }, single: false };
  }
  if (keys.range && current.anchor !== null) {
    const from = visibleIds.indexOf(current.anchor);
    const to = visibleIds.indexOf(id);
    const ids = current.ids.slice();
    if (from >= 0 && to >= 0) {
      const have = new Set(ids);
      for (const x of visibleIds.slice(Math.min(from, to), Math.max(from, to) + 1))
        if (!have.has(x)) ids.push(x);
    }
    return { selection: { ids, anchor: id }, single: false };
  }
  return { selection: { ids: [id], anchor: id }, single: true };
}

/** The ids a drag of this track carries: the whole selection when it is in it, else the track alone. */
export const dragIds = (selection: readonly string[], id: string): string[] =>
  selection.includes(id) ? [...selection] : [id];

export function writeDragPayload(data: DataTransfer, selection: readonly string[], id: string): void {
  data.setData(TRACK_IDS_TYPE, JSON.stringify(dragIds(selection, id)));
  data.effectAllowed = 'copy';
}
