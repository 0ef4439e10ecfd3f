// A few seconds of the deck's track around the playhead, scrolling under a fixed centre line, with the
// beat grid, loops and named cues. Dragging scratches the deck like a record under the hand.
import { useCallback, useEffect, useLayoutEffect, useRef, type MouseEvent } from 'react';
import { classNames } from '../components/utils';
import { cuesOf, loopsOf, useCues } from '../store/cues';
import { primaryTriple, prepareCanvas } from './canvas';
import { deckInk } from './ink';
import { useDeck } from './liveDeck';
import { WAVE_BOX } from './OverviewWaveform';
import { useBoxSize } from './useBoxSize';
import { useDeckLook } from './useDeckLook';
import { useScratchDrag } from './useScratchDrag';
import { useTrackAnalysis } from './useTrackAnalysis';
import { drawZoom } from './zoomDraw';

export interface ZoomedWaveformProps {
  trackId: string | null;
  className?: string;
  height?: number;
  /** Seconds across the window. */
  zoomDuration?: number;
}

export function ZoomedWaveform({ trackId, className, height = 120, zoomDuration = 6 }: ZoomedWaveformProps) {
  const deck = useDeck();
  const box = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const { w, h } = useBoxSize(box, height);
  const { peaks, duration, bpm } = useTrackAnalysis(trackId, 'zoom');
  const cues = useCues((s) => cuesOf(s, trackId));
  const loops = useCues((s) => loopsOf(s, trackId));
  const { style, theme } = useDeckLook();
  const drawnAt = useRef(0);
  const drag = useRef({ dragging: false, x: 0, at: 0, time: 0 });

  const draw = useCallback(
    (moved = false) => {
      const el = canvas.current;
      if (!el) return;
      const { time, duration: D } = deck.position.snapshot();
      // The window scrolls by whole device pixels: a frame that would move it less shows nothing new.
      const ratio = window.devicePixelRatio || 1;
      if (
        moved &&
        el.dataset.drawn === 'track' &&
        Math.abs(time - drawnAt.current) * (w / zoomDuration) * ratio < 1
      )
        return;
      const ctx = prepareCanvas(el, w, h);
      if (!ctx) return;
      drawnAt.current = time;
      drawZoom(ctx, {
        w,
        h,
        peaks,
        time,
        duration: D,
        zoom: zoomDuration,
        bpm,
        gridOffset: deck.deck.getTrack()?.gridOffset,
        style,
        primary: primaryTriple(),
        cues,
        loops,
        ink: deckInk(),
      });
      el.dataset.drawn = peaks && D > 0 ? 'track' : 'empty';
      el.dataset.time = time.toFixed(3);
      // theme: any change redraws with the new primary colour
    },
    [deck, w, h, peaks, zoomDuration, bpm, style, cues, loops, theme], // eslint-disable-line react-hooks/exhaustive-deps
  );

  useLayoutEffect(() => draw(), [draw]);
  useEffect(() => deck.position.subscribe(() => draw(true)), [deck, draw]);

  // Moving the hand right pulls the record back.
  useScratchDrag(drag, deck.deck, (clientX, d) =>
    Math.min(duration, Math.max(0, d.time - (clientX - d.x) / (w / zoomDuration))),
  );

  const press = (e: MouseEvent<HTMLDivElement>) => {
    if (!(duration > 0)) return;
    drag.current = { dragging: true, x: e.clientX, at: performance.now(), time: drawnAt.current };
    deck.deck.startScratch();
  };

  return (
    <div
      ref={box}
      className={classNames(WAVE_BOX, 'cursor-ew-resize overflow-hidden', className)}
      style={{ height }}
      data-part="zoomed-waveform"
      onMouseDown={press}
    >
      <canvas ref={canvas} className="absolute inset-0 block h-full w-full rounded-lg" />
    </div>
  );
}
