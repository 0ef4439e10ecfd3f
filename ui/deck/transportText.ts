// The transport panel's shown texts, worked out from the deck's track and the stores.
import type { PlayerTrack } from '../audio/musicPlayer';
import type { LibraryTrack } from '../store/library';
import type { Playlist } from '../store/playlists';

export const NO_TRACK_TITLE = 'No track loaded';
export const NO_TRACK_HINT = 'Click a track in the library or press Ctrl+1';

const positive = (value: unknown): number =>
  typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;

/** "LPF" below the middle, "HPF" above it, "OFF" around it. */
export function filterLabel(value: number): string {
  if (value < 0.48) return 'LPF';
  if (value > 0.52) return 'HPF';
  return 'OFF';
}

export function tempoText(track: Pick<PlayerTrack, 'bpm'> | null): string {
  const bpm = positive(track?.bpm);
  return bpm > 0 ? `${Math.round(bpm)} BPM` : '-- BPM';
}

/** The panel's duration, else the track record's (which the deck fills in once it has decoded it). */
export function shownDuration(duration: number, track: Pick<PlayerTrack, 'durationSec'> | null): number {
  return positive(duration) || positive(track?.durationSec);
}

/** The singer's label, else the active playlist's name, else the album. */
export function subtitle(
  track: PlayerTrack,
  library: LibraryTrack | undefined,
  playlists: readonly Playlist[],
  activePlaylistId: string | null,
): string {
  if (library?.label) return library.label;
  const active = playlists.find((p) => p.id === activePlaylistId);
  return active?.name || track.album;
}
