// The list of playlists under the playlist bar: choose, rename in place, delete at once.
import { useRef, useState, type KeyboardEvent } from 'react';
import { Icons } from '../components/Icons';
import { classNames } from '../components/utils';
import { usePlaylists, type Playlist } from '../store/playlists';
import { Tip } from '../components/Tooltip';

function RenameField({ playlist, onDone }: { playlist: Playlist; onDone(): void }) {
  const [draft, setDraft] = useState(playlist.name);
  const cancelled = useRef(false);
  const finish = () => {
    const name = draft.trim();
    if (!cancelled.current && name !== '') usePlaylists.getState().renamePlaylist(playlist.id, name);
    onDone();
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter') e.currentTarget.blur();
    else if (e.key === 'Escape') {
      // Not passed on: the page's other Escape listeners (an open dialog) are not for this field.
      e.stopPropagation();
      cancelled.current = true;
      e.currentTarget.blur();
    }
  };
  return (
    <input
      autoFocus
      aria-label="Playlist name"
      className="min-w-0 flex-1 rounded bg-bg-deeper px-2 py-1 text-sm text-slate-100 outline-none ring-1 ring-primary"
      value={draft}
      onChange={(e) => setDraft(e.target.value)}
      onBlur={finish}
      onKeyDown={onKeyDown}
    />
  );
}

export function PlaylistPicker({ shownId, onChosen }: { shownId: string | null; onChosen(): void }) {
  const playlists = usePlaylists((s) => s.playlists);
  const [renaming, setRenaming] = useState<string | null>(null);
  return (
    <div
      className="max-h-48 overflow-y-auto border-b border-border bg-bg-deeper/60 py-1"
      data-playlist-picker=""
    >
      {playlists.map((p) => (
        <div
          key={p.id}
          data-playlist-line={p.id}
          className={classNames(
            'flex items-center gap-1 px-2 py-1',
            p.id === shownId ? 'bg-primary/15 text-primary' : 'text-slate-200',
          )}
        >
          {renaming === p.id ? (
            <RenameField playlist={p} onDone={() => setRenaming(null)} />
          ) : (
            <button
              type="button"
              className="flex min-w-0 flex-1 items-center justify-between gap-2 rounded px-1 py-0.5 text-left text-sm hover:bg-white/5"
              onClick={() => {
                usePlaylists.getState().setActivePlaylist(p.id);
                onChosen();
              }}
            >
              <span className="truncate">{p.name}</span>
              <span className="shrink-0 text-xs text-slate-500">{`${p.items.length} tracks`}</span>
            </button>
          )}
          <Tip label="Rename Playlist">
            <button
              type="button"
              aria-label="Rename Playlist"
              className="rounded p-1 text-slate-400 hover:text-white"
              onClick={() => setRenaming(p.id)}
            >
              <Icons.Edit size={12} />
            </button>
          </Tip>
          <Tip label="Delete Playlist">
            <button
              type="button"
              aria-label="Delete Playlist"
              className="rounded p-1 text-slate-400 hover:text-danger"
              onClick={() => usePlaylists.getState().deletePlaylist(p.id)}
            >
              <Icons.Trash size={12} />
            </button>
          </Tip>
        </div>
      ))}
    </div>
  );
}
