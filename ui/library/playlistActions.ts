// The few playlist and queue writes the library view makes, until the playlists store carries its own.
import { randomId } from '../store/ids';
import { usePlaylists } from '../store/playlists';

/** A new empty playlist, made the active one; answers its id. */
export function createPlaylist(name: string): string {
  const id = randomId();
  usePlaylists.setState((s) => ({
    playlists: [
      ...s.playlists,
      { id, name, color: '#3B82F6', folderId: null, items: [], createdAt: Date.now() },
    ],
    activePlaylistId: id,
  }));
  return id;
}

export function addToPlaylist(playlistId: string, trackIds: readonly string[]): void {
  const now = Date.now();
  usePlaylists.setState((s) => ({
    playlists: s.playlists.map((p) =>
      p.id === playlistId
        ? {
            ...p,
            items: [...p.items, ...trackIds.map((trackId) => ({ id: randomId(), trackId, addedAt: now }))],
          }
        : p,
    ),
  }));
}

export function addToQueue(trackIds: readonly string[]): void {
  usePlaylists.setState((s) => ({ queue: [...s.queue, ...trackIds] }));
}
