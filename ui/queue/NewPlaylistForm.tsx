// The new-playlist dialog's content: a name field, "Cancel" and "Create".
import { useState, type FormEvent } from 'react';
import { useDialog } from '../app/Dialog';
import { Button } from '../components/Button';
import { usePlaylists } from '../store/playlists';

export function NewPlaylistForm() {
  const [name, setName] = useState('');
  const submit = (e: FormEvent) => {
    e.preventDefault();
    const trimmed = name.trim();
    if (trimmed === '') return;
    usePlaylists.getState().createPlaylist(trimmed);
    useDialog.getState().close();
  };
  return (
    <form className="flex flex-col gap-4" onSubmit={submit}>
      <input
        autoFocus
        className="w-full rounded-md border border-border bg-bg-surface px-3 py-2 text-sm text-slate-100 placeholder:text-slate-500 focus:outline-none focus:ring-2 focus:ring-primary/50"
        placeholder="Playlist name"
        value={name}
        onChange={(e) => setName(e.target.value)}
      />
      <div className="flex justify-end gap-2">
        <Button type="button" variant="ghost" onClick={() => useDialog.getState().close()}>
          Cancel
        </Button>
        <Button type="submit" variant="primary">
          Create
        </Button>
      </div>
    </form>
  );
}

export const showNewPlaylistDialog = () =>
  useDialog.getState().show({
    title: 'New Playlist',
    description: 'Enter a name for your playlist',
    content: <NewPlaylistForm />,
  });
