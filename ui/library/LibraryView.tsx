// The "library" view: imports, search, album filter, table or grid, selection and its bulk actions.
import { useCallback, useMemo, useRef, useState, type DragEvent, type MouseEvent } from 'react';
import { useDialog } from '../app/Dialog';
import type { DeckPort } from '../audio/ports';
import { useDeckPort } from '../hooks/useAudio';
import { Button } from '../components/Button';
import { Dropdown, MenuItem, MenuSeparator } from '../components/Dropdown';
import { Icons } from '../components/Icons';
import { ListBox } from '../components/ListBox';
import { SearchInput } from '../components/SearchInput';
import { isAudioFile } from '../components/utils';
import { useLibrary, type LibraryTrack } from '../store/library';
import { toPlayerTrack } from '../store/playerTrack';
import { usePlaylists } from '../store/playlists';
import { importAudioFiles, importPickedFiles, importPickedFolder } from './importRoads';
import { nativeImportDeps, pageImportDeps, useImportProgress } from './importWiring';
import {
  ALL_ALBUMS,
  EMPTY_SELECTION,
  albumOptions,
  buildSearchIndex,
  clickSelection,
  text,
  visibleTracks,
  writeDragPayload,
  type Selection,
} from './libraryList';
import { LibraryGrid, LibraryTable } from './TrackList';
import { TrackMenu, type TrackMenuActions, type TrackMenuState } from './TrackMenu';

const FOLDER_INPUT = { webkitdirectory: '', directory: '' } as Record<string, string>;

function playTrack(deck: Pick<DeckPort, 'load'>, track: LibraryTrack) {
  useLibrary.getState().select(track.id);
  void deck.load(toPlayerTrack(track), true);
}

// Read when used, so the writes always reach the store as it stands.
const addToQueue = (ids: string[]) => usePlaylists.getState().addToQueue(ids);
const addToPlaylist = (id: string, ids: string[]) => usePlaylists.getState().addToPlaylist(id, ids);
const createPlaylist = (name: string) => usePlaylists.getState().createPlaylist(name);

const menuActions = (play: (track: LibraryTrack) => void): TrackMenuActions => ({
  play,
  queue: (track) => addToQueue([track.id]),
  newPlaylist: (track) => addToPlaylist(createPlaylist(text(track.title)), [track.id]),
  addToPlaylist: (id, track) => addToPlaylist(id, [track.id]),
  remove: (track) => useLibrary.getState().removeTracks([track.id]),
});

export function LibraryView() {
  const deck = useDeckPort();
  const play = useCallback((track: LibraryTrack) => playTrack(deck, track), [deck]);
  const actions = useMemo(() => menuActions(play), [play]);
  const tracks = useLibrary((s) => s.tracks);
  const search = useLibrary((s) => s.search);
  const setSearch = useLibrary((s) => s.setSearch);
  const playlists = usePlaylists((s) => s.playlists);
  const { done, total } = useImportProgress();
  const [layout, setLayout] = useState<'list' | 'grid'>('list');
  const [album, setAlbum] = useState(ALL_ALBUMS);
  const [selection, setSelection] = useState<Selection>(EMPTY_SELECTION);
  const [menu, setMenu] = useState<TrackMenuState | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const folderInput = useRef<HTMLInputElement>(null);

  const index = useMemo(() => buildSearchIndex(tracks), [tracks]);
  const albums = useMemo(() => albumOptions(index), [index]);
  const visible = useMemo(() => visibleTracks(index, album, search), [index, album, search]);
  const visibleIds = useMemo(() => visible.map((t) => t.id), [visible]);
  const selected = useMemo(() => new Set(selection.ids), [selection.ids]);

  const importFiles = (files: FileList | File[] | null) => {
    if (files) void importAudioFiles([...files], pageImportDeps);
  };
  const showFailure = (title: string, description: string, content: string) =>
    useDialog
      .getState()
      .show({ title, description, content: <p className="text-sm text-slate-300">{content}</p> });

  const click = (track: LibraryTrack, event: MouseEvent) => {
    const next = clickSelection(
      selection,
      track.id,
      { toggle: event.ctrlKey || event.metaKey, range: event.shiftKey },
      visibleIds,
    );
    setSelection(next.selection);
    if (next.single) useLibrary.getState().select(track.id);
  };
  const contextMenu = (track: LibraryTrack, event: MouseEvent, card: boolean) => {
    event.preventDefault();
    if (!event.ctrlKey && !event.metaKey) click(track, event);
    setMenu({ track, x: event.clientX, y: event.clientY, card });
  };
  const handlers = (card: boolean) => ({
    onClick: click,
    onContextMenu: (track: LibraryTrack, event: MouseEvent) => contextMenu(track, event, card),
    onPlay: play,
    onDragStart: (track: LibraryTrack, event: DragEvent) =>
      writeDragPayload(event.dataTransfer, selection.ids, track.id),
  });
  const closeMenu = useCallback(() => setMenu(null), []);

  const bulk = (action: (ids: string[]) => void) => () => {
    action(selection.ids);
    setSelection(EMPTY_SELECTION);
  };

  const onDragOver = (event: DragEvent) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    const files = [...event.dataTransfer.files].filter((f) => isAudioFile(f.name));
    if (files.length > 0) importFiles(files);
  };

  return (
    <div className="flex h-full min-h-0 flex-col" data-view="library">
      <div className="flex flex-wrap items-center gap-2 border-b border-border p-3">
        <Icons.Music size={18} className="text-primary" />
        <h2 className="mr-2 text-base font-semibold text-slate-100">Music Library</h2>
        <div className="min-w-40 flex-1">
          <SearchInput
            icon={<Icons.Search size={14} />}
            placeholder="Search tracks, artists, albums…"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
        </div>
        <ListBox
          label="Album"
          className="max-w-48 rounded-md border border-border bg-bg-surface px-2 py-1.5 text-sm text-slate-200"
          value={album}
          options={albums.map((a) => ({ value: a, label: a }))}
          onChange={setAlbum}
        />
        <Button size="sm" onClick={() => setLayout(layout === 'list' ? 'grid' : 'list')}>
          {layout === 'list' ? <Icons.Grid size={14} /> : <Icons.ListMusic size={14} />}
          {layout === 'list' ? 'Grid' : 'List'}
        </Button>
        <Button
          size="sm"
          onClick={() =>
            void importPickedFiles(nativeImportDeps(() => fileInput.current?.click(), showFailure))
          }
        >
          <Icons.Upload size={14} />
          Files
        </Button>
        <Button
          size="sm"
          variant="primary"
          onClick={() =>
            void importPickedFolder(nativeImportDeps(() => folderInput.current?.click(), showFailure))
          }
        >
          <Icons.Folder size={14} />
          Folder
        </Button>
        <input
          ref={fileInput}
          type="file"
          accept="audio/*"
          multiple
          hidden
          data-input="files"
          onChange={(e) => {
            importFiles(e.target.files && [...e.target.files]);
            e.target.value = '';
          }}
        />
        <input
          ref={folderInput}
          type="file"
          accept="audio/*"
          multiple
          hidden
          data-input="folder"
          {...FOLDER_INPUT}
          onChange={(e) => {
            importFiles(e.target.files && [...e.target.files]);
            e.target.value = '';
          }}
        />
      </div>

      {selection.ids.length > 0 && (
        <div className="flex items-center gap-2 border-b border-border bg-primary/10 px-3 py-2 text-sm">
          <span className="mr-2 text-slate-200">{selection.ids.length} selected</span>
          <Button
            size="sm"
            variant="ghost"
            onClick={() => setSelection({ ids: visibleIds, anchor: selection.anchor })}
          >
            <Icons.Check size={14} />
            Select All
          </Button>
          <Button size="sm" variant="ghost" onClick={() => setSelection(EMPTY_SELECTION)}>
            <Icons.X size={14} />
            Clear
          </Button>
          <Dropdown
            align="left"
            trigger={() => (
              <Button size="sm" variant="ghost">
                <Icons.Plus size={14} />
                Add to Playlist
              </Button>
            )}
          >
            {() => (
              <>
                <MenuItem
                  icon={<Icons.Plus size={14} />}
                  onClick={bulk((ids) => addToPlaylist(createPlaylist('New Playlist'), ids))}
                >
                  Create New Playlist
                </MenuItem>
                {playlists.length > 0 && <MenuSeparator />}
                {playlists.map((p) => (
                  <MenuItem key={p.id} onClick={bulk((ids) => addToPlaylist(p.id, ids))}>
                    {p.name}
                  </MenuItem>
                ))}
              </>
            )}
          </Dropdown>
          <Button size="sm" variant="danger" onClick={bulk((ids) => useLibrary.getState().removeTracks(ids))}>
            <Icons.Trash size={14} />
            Delete
          </Button>
        </div>
      )}

      {total > 0 && (
        <div className="border-b border-border px-3 py-2 text-xs text-slate-400" data-import-progress="">
          <div>{`Importing ${done} of ${total} tracks…`}</div>
          <div className="mt-1 h-1 overflow-hidden rounded bg-bg-surface">
            <div className="h-full bg-primary" style={{ width: `${(done / total) * 100}%` }} />
          </div>
        </div>
      )}

      <div
        className="min-h-0 flex-1"
        data-drop-zone=""
        onDragEnter={onDragOver}
        onDragOver={onDragOver}
        onDrop={onDrop}
      >
        {visible.length === 0 ? (
          <div className="flex h-full flex-col items-center justify-center gap-2 text-slate-400">
            <Icons.Music size={40} className="text-slate-600" />
            <p>{search !== '' ? 'No tracks match your search' : 'Drop audio files to import'}</p>
            <p className="text-xs text-slate-500">Supports MP3, WAV, FLAC, OGG, AAC, M4A</p>
            <Button size="sm" onClick={() => fileInput.current?.click()}>
              <Icons.Upload size={14} />
              Choose Files
            </Button>
          </div>
        ) : layout === 'list' ? (
          <LibraryTable tracks={visible} selected={selected} handlers={handlers(false)} />
        ) : (
          <LibraryGrid tracks={visible} selected={selected} handlers={handlers(true)} />
        )}
      </div>

      {menu && <TrackMenu menu={menu} playlists={playlists} actions={actions} onClose={closeMenu} />}
    </div>
  );
}
