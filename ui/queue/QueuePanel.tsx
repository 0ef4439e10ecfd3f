// The right-hand panel: the play queue or the playlists, the transition controls, drops from the library.
import { useMemo, useState, type DragEvent } from 'react';
import { Icons } from '../components/Icons';
import { ListBox } from '../components/ListBox';
import { SearchInput } from '../components/SearchInput';
import { classNames } from '../components/utils';
import { TRACK_IDS_TYPE } from '../library/libraryList';
import { useDeckPort } from '../hooks/useAudio';
import { useLibrary } from '../store/library';
import { usePlaylists, type PanelMode } from '../store/playlists';
import { useSettings, type TransitionMode } from '../store/settings';
import { showNewPlaylistDialog } from './NewPlaylistForm';
import { PlaylistList, QueueList, type RowActions } from './PanelLists';
import { playFromPlaylist, playFromQueue, type Deck, type PlayDeps } from './playback';
import { PlaylistPicker } from './PlaylistPicker';
import { parseTrackIds, playlistSummary, queueRowPosition, shownPlaylist, tracksById } from './queueLogic';
import { Tip } from '../components/Tooltip';

const NEXT_MODE: Record<TransitionMode, TransitionMode> = {
  none: 'fade',
  fade: 'crossfade',
  crossfade: 'none',
};
const DURATION_OPTIONS = [1, 2, 4, 8].map((d) => ({ value: d, label: `${d}s` }));
const NEW_PLAYLIST = 'New Playlist';

const carriesTracks = (e: DragEvent) => e.dataTransfer.types.includes(TRACK_IDS_TYPE);

/** Adds tracks to the queue, the shown playlist, or a new playlist when there is none. */
function addTracks(mode: PanelMode, ids: string[]): void {
  if (ids.length === 0) return;
  const s = usePlaylists.getState();
  if (mode === 'queue') return s.addToQueue(ids);
  const shown = shownPlaylist(s.playlists, s.activePlaylistId);
  s.addToPlaylist(shown ? shown.id : s.createPlaylist(NEW_PLAYLIST), ids);
}

function playDeps(deck: Deck): PlayDeps {
  const library = useLibrary.getState();
  return {
    byId: tracksById(library.tracks),
    setQueue: usePlaylists.getState().setQueue,
    select: library.select,
    deck,
  };
}

// Row handlers read the stores when pressed, so they stay the same and the memoised rows are not redrawn.
function rowActions(deck: Deck): { queue: RowActions; playlist: RowActions } {
  const shown = () => {
    const s = usePlaylists.getState();
    return shownPlaylist(s.playlists, s.activePlaylistId);
  };
  return {
    queue: {
      play: (rowId) => {
        const position = queueRowPosition(rowId);
        if (position !== null) playFromQueue(usePlaylists.getState().queue, position, playDeps(deck));
      },
      remove: (rowId) => {
        const position = queueRowPosition(rowId);
        if (position !== null) usePlaylists.getState().removeFromQueue(position);
      },
    },
    playlist: {
      play: (itemId) => {
        const playlist = shown();
        const item = playlist?.items.find((i) => i.id === itemId);
        if (playlist && item) playFromPlaylist(playlist.items, item.trackId, playDeps(deck));
      },
      remove: (itemId) => {
        const playlist = shown();
        if (playlist) usePlaylists.getState().removeFromPlaylist(playlist.id, itemId);
      },
    },
  };
}

function TransitionControls() {
  const mode = useSettings((s) => s.transitionMode);
  const duration = useSettings((s) => s.transitionDuration);
  const set = useSettings((s) => s.set);
  const known = Object.hasOwn(NEXT_MODE, mode);
  return (
    <div className="flex items-center">
      <Tip label="Transition Mode">
        <button
          type="button"
          aria-label="Transition Mode"
          className={classNames(
            'h-7 rounded-l-md px-2 text-[10px] font-semibold tracking-wide',
            mode !== 'none' ? 'bg-primary/20 text-primary' : 'bg-bg-elevated text-slate-400',
            mode === 'none' && 'rounded-r-md',
          )}
          onClick={() => set('transitionMode', known ? NEXT_MODE[mode] : 'none')}
        >
          {mode === 'none' ? 'NONE' : String(mode).toUpperCase()}
        </button>
      </Tip>
      {mode !== 'none' && (
        <ListBox
          label="Transition Duration"
          tooltip="Transition Duration"
          className="h-7 rounded-r-md border-l border-border bg-bg-elevated px-1.5 text-[10px] text-slate-200"
          listClassName="text-xs"
          value={duration}
          placeholder={`${duration}s`}
          options={DURATION_OPTIONS}
          onChange={(d) => set('transitionDuration', d)}
        />
      )}
    </div>
  );
}

const iconButton =
  'flex h-7 w-7 items-center justify-center rounded-md text-slate-300 hover:bg-white/10 disabled:opacity-40';

export function QueuePanel() {
  const deck: Deck = useDeckPort();
  const mode = usePlaylists((s) => s.panelMode);
  const playlists = usePlaylists((s) => s.playlists);
  const activeId = usePlaylists((s) => s.activePlaylistId);
  const queue = usePlaylists((s) => s.queue);
  const queueIndex = usePlaylists((s) => s.queueIndex);
  const isPlaying = usePlaylists((s) => s.isPlaying);
  const tracks = useLibrary((s) => s.tracks);
  const selectedId = useLibrary((s) => s.selectedId);
  const [search, setSearch] = useState('');
  const [pickerOpen, setPickerOpen] = useState(false);

  const byId = tracksById(tracks);
  const actions = useMemo(() => rowActions(deck), [deck]);
  const shown = shownPlaylist(playlists, activeId);
  const selected = selectedId === null ? undefined : byId.get(selectedId);
  const deckTrackId = deck.getTrack()?.id;
  const current = useMemo(
    () => new Set([selected?.id, deckTrackId].filter((id): id is string => id !== undefined)),
    [selected, deckTrackId],
  );
  const store = usePlaylists.getState();
  const queueMode = mode !== 'playlist';

  const onDragOver = (e: DragEvent) => {
    if (!carriesTracks(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  };
  const onDrop = (e: DragEvent) => {
    if (!carriesTracks(e)) return;
    e.preventDefault();
    addTracks(queueMode ? 'queue' : 'playlist', parseTrackIds(e.dataTransfer.getData(TRACK_IDS_TYPE)));
  };

  const empty = (line: string) => (
    <div className="flex h-full items-center justify-center p-6 text-center text-sm text-slate-500">
      {line}
    </div>
  );
  const list = queueMode ? (
    queue.length === 0 ? (
      empty('Drag tracks from Music Library to build the queue')
    ) : (
      <QueueList
        queue={queue}
        queueIndex={queueIndex}
        isPlaying={isPlaying}
        byId={byId}
        actions={actions.queue}
        onReorder={store.reorderQueue}
      />
    )
  ) : !shown ? (
    empty('Drop tracks here to create a playlist')
  ) : shown.items.length === 0 ? (
    empty('Drag tracks from Music Library to add here')
  ) : (
    <PlaylistList
      playlist={shown}
      search={search}
      current={current}
      isPlaying={isPlaying}
      byId={byId}
      actions={actions.playlist}
      onReorder={(items) => store.reorderPlaylist(shown.id, items)}
    />
  );

  return (
    <div className="flex h-full min-h-0 flex-col" data-queue-panel={queueMode ? 'queue' : 'playlist'}>
      <div className="flex items-center gap-1 border-b border-border p-2">
        {(['queue', 'playlist'] as const).map((m) => (
          <button
            key={m}
            type="button"
            className={classNames(
              'h-7 rounded-md px-2.5 text-xs font-medium',
              (m === 'queue') === queueMode
                ? 'bg-primary-fill text-white'
                : 'text-slate-400 hover:bg-white/10',
            )}
            onClick={() => store.setPanelMode(m)}
          >
            {m === 'queue' ? 'Queue' : 'Playlists'}
          </button>
        ))}
        <div className="flex-1" />
        <TransitionControls />
        {!queueMode && (
          <Tip label="New Playlist">
            <button
              type="button"
              aria-label="New Playlist"
              className={iconButton}
              onClick={showNewPlaylistDialog}
            >
              <Icons.FolderPlus size={14} />
            </button>
          </Tip>
        )}
        <Tip label={queueMode ? 'Queue selected track' : 'Add selected track'}>
          <button
            type="button"
            aria-label={queueMode ? 'Queue selected track' : 'Add selected track'}
            className={iconButton}
            disabled={!selected}
            onClick={() => selected && addTracks(queueMode ? 'queue' : 'playlist', [selected.id])}
          >
            <Icons.ListMusic size={14} />
          </button>
        </Tip>
      </div>

      {!queueMode && shown && (
        <div className="flex items-center justify-between gap-2 border-b border-border px-3 py-2">
          <button
            type="button"
            data-playlist-bar=""
            className="flex min-w-0 items-center gap-1 text-sm font-medium text-slate-100"
            onClick={() => setPickerOpen(!pickerOpen)}
          >
            <span className="truncate">{shown.name}</span>
            <Icons.ChevronDown size={14} className="shrink-0" />
          </button>
          <span className="shrink-0 text-xs text-slate-400">{playlistSummary(shown.items, byId)}</span>
        </div>
      )}
      {!queueMode && pickerOpen && (
        <PlaylistPicker shownId={shown?.id ?? null} onChosen={() => setPickerOpen(false)} />
      )}

      <div
        className="min-h-0 flex-1"
        data-queue-drop=""
        onDragEnter={onDragOver}
        onDragOver={onDragOver}
        onDrop={onDrop}
      >
        {list}
      </div>

      <div className="flex items-center gap-2 border-t border-border p-2">
        <SearchInput
          icon={<Icons.Search size={14} />}
          placeholder="Search playlist…"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        {queueMode ? (
          <Tip label="Clear queue">
            <button type="button" aria-label="Clear queue" className={iconButton} onClick={store.clearQueue}>
              <Icons.Trash size={14} />
            </button>
          </Tip>
        ) : (
          <Tip label="Playlist">
            <button type="button" aria-label="Playlist" className={iconButton}>
              <Icons.ListMusic size={14} />
            </button>
          </Tip>
        )}
      </div>
    </div>
  );
}
