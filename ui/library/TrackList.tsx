// The library's table and grid; only the rows in view (and a few beyond) are drawn.
import { useVirtualizer } from '@tanstack/react-virtual';
import { memo, useEffect, useRef, useState, type DragEvent, type MouseEvent } from 'react';
import { Badge } from '../components/Badge';
import { Icons } from '../components/Icons';
import { classNames } from '../components/utils';
import type { LibraryTrack } from '../store/library';
import { formatTrackDuration, text } from './libraryList';
import { TrackArtwork } from './TrackArtwork';
import { Tip } from '../components/Tooltip';

export interface TrackHandlers {
  onClick(track: LibraryTrack, event: MouseEvent): void;
  onContextMenu(track: LibraryTrack, event: MouseEvent): void;
  onPlay(track: LibraryTrack): void;
  onDragStart(track: LibraryTrack, event: DragEvent): void;
}

interface ListProps {
  tracks: LibraryTrack[];
  selected: ReadonlySet<string>;
  /** Kept the same object while the view's selection is unchanged, so rows drawn already stay. */
  handlers: TrackHandlers;
}

const ROW_HEIGHT = 44;
const COLUMNS = 'grid grid-cols-[3rem_minmax(0,3fr)_minmax(0,2fr)_4rem_4rem_6rem] items-center gap-3 px-3';

const bpmText = (bpm: unknown) => (typeof bpm === 'number' && bpm > 0 ? String(Math.round(bpm)) : '--');

function PlayButton({
  track,
  onPlay,
  className,
}: {
  track: LibraryTrack;
  onPlay: (t: LibraryTrack) => void;
  className: string;
}) {
  return (
    <Tip label="Play">
      <button
        type="button"
        aria-label="Play"
        className={className}
        onClick={(event) => {
          event.stopPropagation();
          onPlay(track);
        }}
      >
        <Icons.Play size={12} />
      </button>
    </Tip>
  );
}

interface RowProps {
  track: LibraryTrack;
  /** 0-based position in the visible list. */
  index: number;
  start: number;
  selected: boolean;
  handlers: TrackHandlers;
}

/** One track in the table; drawn again only when what it shows changes. */
const LibraryRow = memo(function LibraryRow({ track, index, start, selected, handlers }: RowProps) {
  return (
    <div
      role="row"
      data-track-id={track.id}
      draggable
      aria-selected={selected}
      className={classNames(
        COLUMNS,
        'absolute left-0 right-0 cursor-default text-sm hover:bg-white/5',
        selected && 'bg-primary/15',
      )}
      style={{ height: ROW_HEIGHT, transform: `translateY(${start}px)`, contain: 'strict' }}
      onClick={(event) => handlers.onClick(track, event)}
      onContextMenu={(event) => handlers.onContextMenu(track, event)}
      onDragStart={(event) => handlers.onDragStart(track, event)}
    >
      <span className="text-slate-500">{index + 1}</span>
      <span className="flex min-w-0 items-center gap-2">
        {/* Its own per track: a focused button never comes to stand for another track. */}
        <PlayButton
          key={track.id}
          track={track}
          onPlay={handlers.onPlay}
          className="shrink-0 text-slate-400 hover:text-primary"
        />
        <TrackArtwork
          cover={track.coverArt}
          color={track.color}
          to="#0891B2"
          iconSize={14}
          className="h-8 w-8 shrink-0 rounded"
        />
        <span className="truncate text-slate-100">{text(track.title)}</span>
      </span>
      <span className="truncate text-slate-400">{text(track.artist)}</span>
      <span className="text-slate-400">{bpmText(track.bpm)}</span>
      <span className="text-slate-400">{formatTrackDuration(track.durationSec)}</span>
      <span>
        <Badge tone="cyan">{text(track.source)}</Badge>
      </span>
    </div>
  );
});

export function LibraryTable({ tracks, selected, handlers }: ListProps) {
  const scroller = useRef<HTMLDivElement>(null);
  // The virtualiser's functions change as it measures; this component is not memoised, as it must not be.
  // eslint-disable-next-line react-hooks/incompatible-library
  const rows = useVirtualizer({
    count: tracks.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 4,
  });
  const items = rows.getVirtualItems();
  return (
    <div ref={scroller} className="h-full overflow-auto" data-library-scroller="">
      <div className={`${COLUMNS} sticky top-0 z-10 h-8 bg-bg-deeper text-xs uppercase text-slate-500`}>
        <span>#</span>
        <span>Title</span>
        <span>Artist</span>
        <span>BPM</span>
        <span>Time</span>
        <span>Source</span>
      </div>
      <div style={{ height: rows.getTotalSize(), position: 'relative' }}>
        {items.map((row) => {
          const track = tracks[row.index];
          // Keyed by slot, not by track: a row scrolled in takes over the elements of one scrolled out,
          // so a scroll changes texts and attributes instead of building rows anew.
          return (
            <LibraryRow
              key={row.index % items.length}
              track={track}
              index={row.index}
              start={row.start}
              selected={selected.has(track.id)}
              handlers={handlers}
            />
          );
        })}
      </div>
    </div>
  );
}

const columnsFor = (width: number) => (width >= 1280 ? 5 : width >= 1024 ? 4 : width >= 768 ? 3 : 2);

function useWindowColumns(): number {
  const [columns, setColumns] = useState(() => columnsFor(window.innerWidth));
  useEffect(() => {
    const onResize = () => setColumns(columnsFor(window.innerWidth));
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return columns;
}

interface CardProps {
  track: LibraryTrack;
  /** 1-based position in the visible list. */
  position: number;
  selected: boolean;
  handlers: TrackHandlers;
}

/** One track in the grid; drawn again only when what it shows changes. */
const LibraryCard = memo(function LibraryCard({ track, position, selected, handlers }: CardProps) {
  const hasCover = text(track.coverArt) !== '';
  return (
    <div
      data-track-id={track.id}
      draggable
      aria-selected={selected}
      className={classNames('group rounded-lg bg-bg-surface p-2 text-sm', selected && 'ring-2 ring-primary')}
      onClick={(event) => handlers.onClick(track, event)}
      onContextMenu={(event) => handlers.onContextMenu(track, event)}
      onDragStart={(event) => handlers.onDragStart(track, event)}
    >
      <div className="relative aspect-square w-full overflow-hidden rounded-md">
        <TrackArtwork
          cover={track.coverArt}
          color={track.color}
          to="hsl(var(--bg-deeper))"
          iconSize={32}
          className="h-full w-full"
        />
        {!hasCover && (
          <>
            <span className="absolute left-2 top-1 text-xs text-white/80">#{position}</span>
            <PlayButton
              track={track}
              onPlay={handlers.onPlay}
              className="absolute inset-0 m-auto flex h-10 w-10 items-center justify-center rounded-full bg-black/50 text-white opacity-0 group-hover:opacity-100"
            />
          </>
        )}
      </div>
      <div className="mt-2 truncate text-slate-100">{text(track.title)}</div>
      <div className="truncate text-xs text-slate-400">{text(track.artist)}</div>
      <div className="text-xs text-slate-500">{formatTrackDuration(track.durationSec)}</div>
    </div>
  );
});

export function LibraryGrid({ tracks, selected, handlers }: ListProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const columns = useWindowColumns();
  // The virtualiser's functions change as it measures; this component is not memoised, as it must not be.
  // eslint-disable-next-line react-hooks/incompatible-library
  const rows = useVirtualizer({
    count: Math.ceil(tracks.length / columns),
    getScrollElement: () => scroller.current,
    estimateSize: () => 240,
    overscan: 3,
  });
  return (
    <div ref={scroller} className="h-full overflow-auto p-3" data-library-scroller="">
      <div style={{ height: rows.getTotalSize(), position: 'relative' }}>
        {rows.getVirtualItems().map((row) => (
          <div
            key={row.index}
            data-index={row.index}
            ref={rows.measureElement}
            className="absolute left-0 right-0 grid gap-3 pb-3"
            style={{
              gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
              transform: `translateY(${row.start}px)`,
            }}
          >
            {tracks.slice(row.index * columns, row.index * columns + columns).map((track, i) => (
              <LibraryCard
                key={track.id}
                track={track}
                position={row.index * columns + i + 1}
                selected={selected.has(track.id)}
                handlers={handlers}
              />
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}
