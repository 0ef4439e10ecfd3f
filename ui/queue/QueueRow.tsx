// One line of the queue or of a playlist: number, play button, title and label, length, remove.
import { useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { memo, useRef, useState, type KeyboardEvent } from 'react';
import { Icons } from '../components/Icons';
import { Marquee } from '../components/Marquee';
import { classNames } from '../components/utils';
import { text } from '../library/libraryList';
import { useLibrary, type LibraryTrack } from '../store/library';
import { formatRowDuration, labelText, rowNumber } from './queueLogic';
import { Tip } from '../components/Tooltip';

export type RowKind = 'queue' | 'playlist';

export interface QueueRowProps {
  rowId: string;
  number: number;
  /** The library track; undefined when it has left the library. */
  track: LibraryTrack | undefined;
  kind: RowKind;
  playing: boolean;
  onPlay(rowId: string): void;
  onRemove(rowId: string): void;
}

const MISSING = {
  queue: { title: 'Missing Track', artist: '' },
  playlist: { title: 'Unknown Track', artist: 'Halvix' },
};

function LevelBars() {
  return (
    <span className="flex h-3 shrink-0 items-end gap-px" data-level-bars="">
      {[0, 1, 2, 3].map((i) => (
        <span
          key={i}
          className="w-0.5 h-full origin-bottom bg-primary animate-level-bar"
          style={{ animationDelay: `${i * -0.23}s` }}
        />
      ))}
    </span>
  );
}

/** The label in place of the artist; pressed, a field that saves on leaving and cancels on Escape. */
function LabelButton({ track, fallback }: { track: LibraryTrack | undefined; fallback: string }) {
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState('');
  const cancelled = useRef(false);
  if (!track) return <span className="truncate">{fallback}</span>;
  const label = text(track.label);
  const finish = () => {
    setEditing(false);
    if (cancelled.current || draft === label) return;
    useLibrary.getState().updateTrack(track.id, { label: draft === '' ? undefined : draft });
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter') e.currentTarget.blur();
    else if (e.key === 'Escape') {
      cancelled.current = true;
      e.currentTarget.blur();
    }
  };
  if (editing)
    return (
      <input
        autoFocus
        aria-label="Label"
        className="min-w-0 flex-1 rounded bg-bg-deeper px-1 text-xs text-slate-100 outline-none ring-1 ring-primary"
        value={draft}
        onChange={(e) => setDraft(e.target.value)}
        onBlur={finish}
        onKeyDown={onKeyDown}
        onClick={(e) => e.stopPropagation()}
        onPointerDown={(e) => e.stopPropagation()}
      />
    );
  return (
    <button
      type="button"
      data-label-button=""
      className="min-w-0 truncate text-left hover:text-slate-200"
      onClick={(e) => {
        e.stopPropagation();
        cancelled.current = false;
        setDraft(label);
        setEditing(true);
      }}
      onPointerDown={(e) => e.stopPropagation()}
    >
      {labelText(track)}
    </button>
  );
}

function Row({ rowId, number, track, kind, playing, onPlay, onRemove }: QueueRowProps) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id: rowId });
  const title = track ? text(track.title) : MISSING[kind].title;
  return (
    <div
      ref={setNodeRef}
      data-row-id={rowId}
      data-playing={playing ? '' : undefined}
      className={classNames(
        'group flex h-12 items-center gap-2 rounded-md px-2 text-sm',
        playing ? 'bg-primary/15 text-primary' : 'text-slate-200 hover:bg-white/5',
      )}
      style={{ transform: CSS.Transform.toString(transform), transition, opacity: isDragging ? 0.5 : 1 }}
    >
      <span className="w-5 shrink-0 text-right text-xs tabular-nums text-slate-500">{rowNumber(number)}</span>
      <Tip label="Play">
        <button
          type="button"
          aria-label="Play"
          className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full hover:bg-white/10"
          onClick={() => onPlay(rowId)}
        >
          {playing ? <Icons.Pause size={12} /> : <Icons.Play size={12} />}
        </button>
      </Tip>
      <div
        className="min-w-0 flex-1 cursor-grab"
        data-row-title=""
        onClick={() => onPlay(rowId)}
        {...attributes}
        {...listeners}
      >
        <div className="flex min-w-0 items-center gap-1.5">
          {playing && <LevelBars />}
          {playing ? (
            <Marquee className="font-medium">{title}</Marquee>
          ) : (
            <span className="truncate font-medium">{title}</span>
          )}
        </div>
        <div className="flex min-w-0 items-center gap-1 text-xs text-slate-400">
          <Icons.Music size={10} className="shrink-0" />
          <LabelButton track={track} fallback={MISSING[kind].artist} />
        </div>
      </div>
      <span className="shrink-0 text-xs tabular-nums text-slate-400">
        {formatRowDuration(track?.durationSec)}
      </span>
      <Tip label="Remove">
        <button
          type="button"
          aria-label="Remove"
          className="shrink-0 rounded p-1 text-slate-400 opacity-0 hover:text-white group-hover:opacity-100 focus:opacity-100"
          onClick={() => onRemove(rowId)}
        >
          <Icons.X size={12} />
        </button>
      </Tip>
    </div>
  );
}

/** Drawn again only when its own props change: a label edit redraws only that track's rows. */
export const QueueRow = memo(Row);
