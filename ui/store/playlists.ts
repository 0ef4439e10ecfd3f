// The playlists and queue store's state and its stored form; the actions join it with the playlists.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { notRestored, persisted } from './persist';

export interface PlaylistItem {
  id: string;
  trackId: string;
  addedAt: number;
}

export interface Playlist {
  id: string;
  name: string;
  color: string;
  folderId: null;
  items: PlaylistItem[];
  createdAt: number;
}

export interface PlaylistsState {
  playlists: Playlist[];
  activePlaylistId: string | null;
  panelMode: 'queue' | 'playlist';
  queue: string[];
  queueIndex: number;
  isPlaying: boolean;
}

export const usePlaylists = create<PlaylistsState>()(
  persist(
    () => ({
      playlists: [],
      activePlaylistId: null,
      panelMode: 'queue',
      queue: [],
      queueIndex: -1,
      isPlaying: false,
    }),
    // The deck starts stopped, so a stored `isPlaying` is written but never taken back.
    persisted<PlaylistsState>('halvix-playlists-v2', { checks: { isPlaying: notRestored } }),
  ),
);
