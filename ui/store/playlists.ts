// The playlists, which one the right panel shows, the panel's mode, the play queue with its current item,
// and a mirror of whether the deck plays. The whole state is stored.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { randomId } from './ids';
import { isString, listOf, notRestored, persisted, recordOf } from './persist';
import { addIds, removeAt, reorder } from './queueRules';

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

export type PanelMode = 'queue' | 'playlist';

export interface PlaylistsData {
  playlists: Playlist[];
  activePlaylistId: string | null;
  panelMode: PanelMode;
  queue: string[];
  queueIndex: number;
  isPlaying: boolean;
}

export interface PlaylistsState extends PlaylistsData {
  /** A new empty playlist, made the active one; answers its id. */
  createPlaylist: (name: string) => string;
  deletePlaylist: (id: string) => void;
  renamePlaylist: (id: string, name: string) => void;
  setActivePlaylist: (id: string) => void;
  /** One new entry per track id, in the order given; a track already there is added again. */
  addToPlaylist: (id: string, trackIds: readonly string[]) => void;
  removeFromPlaylist: (id: string, itemId: string) => void;
  reorderPlaylist: (id: string, items: PlaylistItem[]) => void;
  setPanelMode: (mode: PanelMode) => void;
  setQueue: (trackIds: string[], position?: number) => void;
  setQueueIndex: (position: number) => void;
  addToQueue: (trackIds: readonly string[]) => void;
  removeFromQueue: (position: number) => void;
  reorderQueue: (trackIds: string[]) => void;
  clearQueue: () => void;
  setIsPlaying: (playing: boolean) => void;
}

export const PLAYLIST_COLOR = '#3B82F6';

export const usePlaylists = create<PlaylistsState>()(
  persist(
    (set, get) => {
      /** Applies `change` to the playlist `id`; an id that names no playlist changes nothing. */
      const edit = (id: string, change: (p: Playlist) => Playlist) =>
        set((s) => {
          const at = s.playlists.findIndex((p) => p.id === id);
          if (at < 0) return s;
          const playlists = s.playlists.slice();
          playlists[at] = change(playlists[at]);
          return { playlists };
        });
      return {
        playlists: [],
        activePlaylistId: null,
        panelMode: 'queue',
        queue: [],
        queueIndex: -1,
        isPlaying: false,
        createPlaylist: (name) => {
          const id = randomId();
          const playlist: Playlist = {
            id,
            name,
            color: PLAYLIST_COLOR,
            folderId: null,
            items: [],
            createdAt: Date.now(),
          };
          set((s) => ({ playlists: [...s.playlists, playlist], activePlaylistId: id }));
          return id;
        },
        deletePlaylist: (id) =>
          set((s) =>
            s.playlists.some((p) => p.id === id)
              ? {
                  playlists: s.playlists.filter((p) => p.id !== id),
                  activePlaylistId: s.activePlaylistId === id ? null : s.activePlaylistId,
                }
              : s,
          ),
        renamePlaylist: (id, name) => edit(id, (p) => ({ ...p, name })),
        setActivePlaylist: (id) => set({ activePlaylistId: id }),
        addToPlaylist: (id, trackIds) => {
          if (trackIds.length === 0) return;
          const now = Date.now();
          edit(id, (p) => ({
            ...p,
            items: [...p.items, ...trackIds.map((trackId) => ({ id: randomId(), trackId, addedAt: now }))],
          }));
        },
        removeFromPlaylist: (id, itemId) => {
          const playlist = get().playlists.find((p) => p.id === id);
          if (!playlist?.items.some((item) => item.id === itemId)) return;
          edit(id, (p) => ({ ...p, items: p.items.filter((item) => item.id !== itemId) }));
        },
        reorderPlaylist: (id, items) => edit(id, (p) => ({ ...p, items })),
        setPanelMode: (panelMode) => set({ panelMode }),
        setQueue: (queue, queueIndex = 0) => set({ queue, queueIndex }),
        setQueueIndex: (queueIndex) => set({ queueIndex }),
        addToQueue: (ids) => set((s) => addIds(s, ids)),
        removeFromQueue: (position) => set((s) => removeAt(s, position)),
        reorderQueue: (queue) => set((s) => reorder(s, queue)),
        clearQueue: () => set({ queue: [], queueIndex: -1 }),
        setIsPlaying: (isPlaying) => set({ isPlaying }),
      };
    },
    persisted<PlaylistsState>('halvix-playlists-v2', {
      checks: {
        playlists: listOf(
          recordOf({
            id: isString,
            name: isString,
            items: listOf(recordOf({ id: isString, trackId: isString })),
          }),
        ),
        panelMode: (value) => value === 'queue' || value === 'playlist',
        queue: listOf(isString),
        // The deck starts stopped, so a stored `isPlaying` is written but never taken back.
        isPlaying: notRestored,
      },
    }),
  ),
);
