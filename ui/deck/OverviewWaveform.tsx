// The whole track on the deck in one box: played and unplayed parts, loops, cues and the playhead. Any
// button scrubs the deck to the pointer, a right-click also adds a cue there, and hovering shows the time.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type MouseEvent } from 'react';
import { classNames, formatTime } from '../components/utils';
import { CUE_COLORS, cuesOf, loopsOf, useCues } from '../store/cues';
import { useSettings } from '../store/settings';
import { playheadSpan, primaryTriple, redrawCanvas } from './canvas';
import { deckInk } from './ink';
import { useDeck } from './liveDeck';
import { drawOverview } from './overviewDraw';
import { quantizeTime } from './quantize';
import { useBoxSize } from './useBoxSize';
import { useDeckLook } from './useDeckLook';
import { useScratchDrag } from './useScratchDrag';
import { useTrackAnalysis } from './useTrackAnalysis';

export const WAVE_BOX =
  'relative rounded-lg ring-1 ring-border bg-gradient-to-b from-bg-surface to-bg-deeper select-none';

export interface OverviewWaveformProps {
  trackId: string | null;
  className?: string;
  height?: number;
}

export function OverviewWaveform({ trackId, className, height = 110 }: OverviewWaveformProps) {
  const deck = useDeck();
  const box = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const { w, h } = useBoxSize(box, height);
  const { peaks } = useTrackAnalysis(trackId, 'overview');
  const cues = useCues((s) => cuesOf(s, trackId));
  const loops = useCues((s) => loopsOf(s, trackId));
  const { style, theme } = useDeckLook();
  const [hover, setHover] = useState<{ x: number; time: number | null } | null>(null);
  const drag = useRef({ dragging: false, x: 0, at: 0, time: 0, left: 0, width: 1 });

  // The deck time the playhead was last drawn at, for a frame that only moves it.
  const shown = useRef<{ time: number; duration: number } | null>(null);

  const draw = useCallback(
    (moved = false) => {
      const el = canvas.current;
      if (!el) return;
      const now = deck.position.snapshot();
      const { duration } = now;
      const ratio = window.devicePixelRatio || 1;
      const column = (t: number) => Math.floor((t / duration) * w * ratio);
      const last = shown.current;
      const same = last !== null && last.duration === duration && Number.isFinite(column(now.time));
      // Until the playhead reaches another device pixel it stays where it was drawn, in every redraw, so
      // a frame that moves it less shows nothing new and draws nothing.
      const time = same && column(last.time) === column(now.time) ? last.time : now.time;
      const x = (time / duration) * w;
      let dirty = null;
      if (moved && same) {
        // The played part and the playhead change only between where it was and where it is.
        dirty = playheadSpan((last.time / duration) * w, x, h);
        if (!dirty) return;
      }
      const ctx = redrawCanvas(el, w, h, dirty, (c) =>
        drawOverview(c, {
          w,
          h,
          peaks,
          time,
          duration,
          style,
          primary: primaryTriple(),
          cues,
          loops,
          hoverX: hover?.x ?? null,
          // The panel shows the overview at 80 % until the pointer is over it.
          ink: deckInk(0.8),
        }),
      );
      if (!ctx) return;
      shown.current = { time, duration };
      el.dataset.drawn = peaks && duration > 0 ? 'track' : 'empty';
      el.dataset.time = time.toFixed(3);
      // theme: any change redraws with the new primary colour
    },
    [deck, w, h, peaks, style, cues, loops, hover, theme], // eslint-disable-line react-hooks/exhaustive-deps
  );

  useLayoutEffect(() => draw(), [draw]);
  // The root writes a new theme onto the page after this component's effects have run: draw once more then.
  useEffect(() => {
    const later = setTimeout(() => draw(), 0);
    return () => clearTimeout(later);
  }, [theme]); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => deck.position.subscribe(() => draw(true)), [deck, draw]);

  const timeAt = (clientX: number, left: number, width: number) =>
    ((clientX - left) / width) * deck.position.snapshot().duration;

  useScratchDrag(drag, deck.deck, (clientX, d) => {
    const D = deck.position.snapshot().duration;
    return D > 0 ? Math.min(D, Math.max(0, timeAt(clientX, d.left, d.width))) : null;
  });

  const press = (e: MouseEvent<HTMLDivElement>) => {
    const rect = e.currentTarget.getBoundingClientRect();
    const time = timeAt(e.clientX, rect.left, rect.width);
    if (!(deck.position.snapshot().duration > 0)) return;
    drag.current = {
      dragging: true,
      x: e.clientX,
      at: performance.now(),
      time,
      left: rect.left,
      width: rect.width,
    };
    deck.deck.startScratch();
    deck.deck.scratch(time);
  };

  const addCue = (e: MouseEvent<HTMLDivElement>) => {
    e.preventDefault();
    if (trackId === null || !(deck.position.snapshot().duration > 0)) return;
    const rect = e.currentTarget.getBoundingClientRect();
    const time = quantizeTime(
      timeAt(e.clientX, rect.left, rect.width),
      useSettings.getState().quantizeEnabled,
      deck.deck.getTrack(),
    );
    const n = cuesOf(useCues.getState(), trackId).length;
    useCues
      .getState()
      .addCue(trackId, { time, name: `Cue ${n + 1}`, color: CUE_COLORS[n % CUE_COLORS.length] });
  };

  const hoverAt = (e: MouseEvent<HTMLDivElement>) => {
    const rect = e.currentTarget.getBoundingClientRect();
    const D = deck.position.snapshot().duration;
    setHover({ x: e.clientX - rect.left, time: D > 0 ? timeAt(e.clientX, rect.left, rect.width) : null });
  };

  return (
    <div
      ref={box}
      className={classNames(WAVE_BOX, 'cursor-pointer overflow-visible', className)}
      style={{ height }}
      data-part="overview-waveform"
      onMouseDown={press}
      onContextMenu={addCue}
      onMouseMove={hoverAt}
      onMouseLeave={() => setHover(null)}
    >
      <canvas ref={canvas} className="absolute inset-0 block h-full w-full rounded-lg" />
      {hover?.time != null && (
        <div
          className="pointer-events-none absolute bottom-full mb-1 -translate-x-1/2 rounded border border-border bg-bg-elevated px-1.5 py-0.5 font-mono text-[10px] text-slate-200"
          style={{ left: hover.x }}
          data-part="hover-time"
        >
          {formatTime(hover.time, true)}
        </div>
      )}
    </div>
  );
}
