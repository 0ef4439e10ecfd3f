// The context menu of one track, at the pointer; its entries act on that track alone.
import { Icons } from '../components/Icons';
import { MenuItem, MenuSeparator } from '../components/Dropdown';
import { Popover } from '../components/Popover';
import type { Playlist } from '../store/playlists';
import type { LibraryTrack } from '../store/library';

export interface TrackMenuState {
  track: LibraryTrack;
  x: number;
  y: number;
  /** Cards offer only playing and queueing. */
  card: boolean;
}

export interface TrackMenuActions {
  play(track: LibraryTrack): void;
  queue(track: LibraryTrack): void;
  newPlaylist(track: LibraryTrack): void;
  addToPlaylist(playlistId: string, track: LibraryTrack): void;
  remove(track: LibraryTrack): void;
}

export function TrackMenu({
  menu,
  playlists,
  actions,
  onClose,
}: {
  menu: TrackMenuState;
  playlists: Playlist[];
  actions: TrackMenuActions;
  onClose: () => void;
}) {
  const { track } = menu;
  const run = (action: () => void) => () => {
    action();
    onClose();
  };
  return (
    <Popover onClose={onClose}>
      <div
        role="menu"
        className="fixed z-50 w-48 rounded-md border border-border bg-bg-elevated py-1 shadow-xl"
        style={{ top: menu.y, left: menu.x }}
      >
        <MenuItem icon={<Icons.Play size={14} />} onClick={run(() => actions.play(track))}>
          Play
        </MenuItem>
        <MenuItem icon={<Icons.ListMusic size={14} />} onClick={run(() => actions.queue(track))}>
          Add to Queue
        </MenuItem>
        {!menu.card && (
          <>
            <MenuSeparator />
            <MenuItem icon={<Icons.Plus size={14} />} onClick={run(() => actions.newPlaylist(track))}>
              New Playlist with this Track
            </MenuItem>
            {playlists.length > 0 && (
              <>
                <MenuSeparator />
                <div className="px-3 py-1 text-xs uppercase text-slate-500">Add to Playlist</div>
                {playlists.map((p) => (
                  <MenuItem key={p.id} onClick={run(() => actions.addToPlaylist(p.id, track))}>
                    {p.name}
                  </MenuItem>
                ))}
              </>
            )}
            <MenuSeparator />
            <MenuItem danger icon={<Icons.Trash size={14} />} onClick={run(() => actions.remove(track))}>
              Remove
            </MenuItem>
          </>
        )}
      </div>
    </Popover>
  );
}
