// Drawing of the zoomed window around the playhead: beat grid, loops, buckets, named cues, centre playhead.
import type { Cue, LoopRegion } from '../store/cues';
import { ZOOM_RATE, type WaveformPeaks } from '../waveform/trackPeaks';
import { rateScale, waveformColor } from '../waveform/waveStyle';
import { gridLines } from './beatGrid';
import { TEXT_CONTRAST } from '../styles/contrast';
import { dashedEdge, fillBands, primaryColours, triangle, verticalLine } from './canvas';
import { DEFAULT_INK, type Ink } from './ink';

export interface ZoomScene {
  w: number;
  h: number;
  peaks: WaveformPeaks | null;
  time: number;
  duration: number;
  /** Seconds across the window. */
  zoom: number;
  bpm: unknown;
  gridOffset: unknown;
  style: string;
  primary: string;
  cues: readonly Cue[];
  loops: readonly LoopRegion[];
  /** The colours as they read on the box (the dark default without one). */
  ink?: Ink;
}

function drawGrid(ctx: CanvasRenderingContext2D, s: ZoomScene, ink: Ink) {
  const lines = gridLines({ time: s.time, zoom: s.zoom, width: s.w, bpm: s.bpm, offset: s.gridOffset });
  ctx.font = 'bold 10px sans-serif';
  ctx.textAlign = 'left';
  ctx.textBaseline = 'bottom';
  for (const line of lines) {
    verticalLine(
      ctx,
      line.x,
      s.h,
      line.bar ? 1.5 : 1,
      // Bar lines stand out from the beat lines, which still read.
      line.bar ? ink.mark(ink.line(0.4), TEXT_CONTRAST) : ink.mark(ink.line(0.1)),
    );
    if (line.bar) {
      ctx.fillStyle = ink.mark(ink.line(0.6), TEXT_CONTRAST);
      ctx.fillText(String(line.number), line.x + 4, s.h - 4);
    }
  }
}

function drawBuckets(
  ctx: CanvasRenderingContext2D,
  s: ZoomScene,
  peaks: WaveformPeaks,
  from: number,
  to: number,
  ink: Ink,
) {
  const { w, h, style } = s;
  const cx = w / 2;
  const pps = w / s.zoom;
  const mid = h / 2;
  const reach = h / 2 - 2;
  const width = Math.max(1.5, pps / ZOOM_RATE - 0.5);
  const solid = ink.mark(primaryColours(s.primary).solid);
  let lastColumn = Number.NaN;
  for (let k = from; k <= to; k++) {
    const x = cx + (k / ZOOM_RATE - s.time) * pps;
    const column = Math.floor(x);
    if (column === lastColumn) continue;
    lastColumn = column;
    const up = peaks[3 * k] * reach;
    const down = -peaks[3 * k + 1] * reach;
    if (up + down <= 0) continue;
    const rate = peaks[3 * k + 2];
    if (style === 'rekordbox') {
      fillBands(ctx, x, width, mid, up, down, rateScale(rate), '', ink);
      continue;
    }
    ctx.fillStyle = style === 'solid' ? solid : ink.mark(waveformColor(rate, style, true));
    ctx.fillRect(x, mid - up, width, up + down);
  }
}

/** Draws one frame of the zoomed window on a prepared context. */
export function drawZoom(ctx: CanvasRenderingContext2D, s: ZoomScene): void {
  const { w, h, peaks } = s;
  const ink = s.ink ?? DEFAULT_INK;
  ctx.fillStyle = 'rgba(148, 163, 184, 0.08)';
  ctx.fillRect(0, h / 2 - 0.5, w, 1);
  if (!peaks || !(s.duration > 0)) return;
  const cx = w / 2;
  const pps = w / s.zoom;
  const A = s.time - s.zoom / 2;
  const B = s.time + s.zoom / 2;
  const at = (t: number) => cx + (t - s.time) * pps;
  drawGrid(ctx, s, ink);
  const faded = primaryColours(s.primary).faded;
  for (const loop of s.loops) {
    if (!(loop.end >= A) || !(loop.start <= B)) continue;
    const x1 = at(loop.start);
    const x2 = at(loop.end);
    ctx.fillStyle = faded;
    ctx.fillRect(x1, 0, x2 - x1, h);
    dashedEdge(ctx, x1, h);
    dashedEdge(ctx, x2, h);
    verticalLine(ctx, x1, h, 2.5, ink.mark('#22d3ee'));
    verticalLine(ctx, x2, h, 2.5, ink.mark('#f87171'));
  }
  const last = peaks.length / 3 - 1;
  drawBuckets(
    ctx,
    s,
    peaks,
    Math.max(0, Math.floor(A * ZOOM_RATE)),
    Math.min(last, Math.ceil(B * ZOOM_RATE)),
    ink,
  );
  ctx.font = 'bold 9px sans-serif';
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  for (const cue of s.cues) {
    if (!(cue.time >= A && cue.time <= B)) continue;
    const x = at(cue.time);
    const colour = ink.mark(cue.color);
    verticalLine(ctx, x, h, 2, colour);
    triangle(
      ctx,
      [
        [x - 6, 0],
        [x + 6, 0],
        [x, 8],
      ],
      colour,
    );
    if (cue.name) {
      ctx.fillStyle = ink.head;
      ctx.fillText(cue.name, x + 4, 10);
    }
  }
  ctx.shadowColor = ink.head;
  ctx.shadowBlur = 8;
  verticalLine(ctx, cx, h, 2, ink.head);
  ctx.shadowBlur = 0;
  triangle(
    ctx,
    [
      [cx - 6, 0],
      [cx + 6, 0],
      [cx, 8],
    ],
    ink.head,
  );
  triangle(
    ctx,
    [
      [cx - 6, h],
      [cx + 6, h],
      [cx, h - 8],
    ],
    ink.head,
  );
}
