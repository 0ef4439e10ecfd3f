// The queue's rows and the shown playlist's rows, each a sortable list over the library's tracks.
import { useMemo } from 'react';
import type { Playlist } from '../store/playlists';
import { QueueRow } from './QueueRow';
import { filterEntries, moved, queueRowId, queueRowPosition, type TrackMap } from './queueLogic';
import { SortableRows } from './SortableRows';

export interface RowActions {
  play(rowId: string): void;
  remove(rowId: string): void;
}

export interface QueueListProps {
  queue: string[];
  queueIndex: number;
  isPlaying: boolean;
  byId: TrackMap;
  actions: RowActions;
  onReorder(queue: string[]): void;
}

export function QueueList({ queue, queueIndex, isPlaying, byId, actions, onReorder }: QueueListProps) {
  const ids = useMemo(() => queue.map((trackId, i) => queueRowId(i, trackId)), [queue]);
  const onMove = (activeId: string, overId: string) => {
    const next = moved(queue, queueRowPosition(activeId), queueRowPosition(overId));
    if (next) onReorder(next);
  };
  return (
    <SortableRows
      ids={ids}
      onMove={onMove}
      row={(i) => (
        <QueueRow
          rowId={ids[i]}
          number={i + 1}
          track={byId.get(queue[i])}
          kind="queue"
          playing={isPlaying && i === queueIndex}
          onPlay={actions.play}
          onRemove={actions.remove}
        />
      )}
    />
  );
}

export interface PlaylistListProps {
  playlist: Playlist;
  search: string;
  /** Tracks that count as playing while the deck plays: the selected one and the deck's own. */
  current: ReadonlySet<string>;
  isPlaying: boolean;
  byId: TrackMap;
  actions: RowActions;
  onReorder(items: Playlist['items']): void;
}

export function PlaylistList({
  playlist,
  search,
  current,
  isPlaying,
  byId,
  actions,
  onReorder,
}: PlaylistListProps) {
  const entries = useMemo(() => filterEntries(playlist.items, byId, search), [playlist.items, byId, search]);
  const ids = useMemo(() => entries.map((item) => item.id), [entries]);
  // The move is made in the whole playlist, whatever the search hides.
  const onMove = (activeId: string, overId: string) => {
    const at = (id: string) => {
      const i = playlist.items.findIndex((item) => item.id === id);
      return i < 0 ? null : i;
    };
    const next = moved(playlist.items, at(activeId), at(overId));
    if (next) onReorder(next);
  };
  return (
    <SortableRows
      ids={ids}
      onMove={onMove}
      row={(i) => (
        <QueueRow
          rowId={ids[i]}
          number={i + 1}
          track={byId.get(entries[i].trackId)}
          kind="playlist"
          playing={isPlaying && current.has(entries[i].trackId)}
          onPlay={actions.play}
          onRemove={actions.remove}
        />
      )}
    />
  );
}
