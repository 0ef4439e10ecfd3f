// Drawing of the whole track in the overview: played and unplayed columns, loops, cues, playhead, hover line.
import type { Cue, LoopRegion } from '../store/cues';
import { overviewColumn, shapeColumn, type WaveformPeaks } from '../waveform/trackPeaks';
import { rateScale, waveformColor } from '../waveform/waveStyle';
import { inkOn } from '../styles/contrast';
import { dashedEdge, fillBands, primaryColours, triangle, verticalLine } from './canvas';
import { DEFAULT_INK, type Ink } from './ink';

export interface OverviewScene {
  w: number;
  h: number;
  peaks: WaveformPeaks | null;
  /** Deck position and duration, seconds. */
  time: number;
  duration: number;
  style: string;
  /** The theme's primary colour as an HSL triple. */
  primary: string;
  cues: readonly Cue[];
  loops: readonly LoopRegion[];
  hoverX: number | null;
  /** The colours as they read on the box (the dark default without one). */
  ink?: Ink;
}

const IN = '#22d3ee';
const OUT = '#f87171';

/** The x span of a loop in the overview, or null when it is not drawn (non-finite or empty after clipping). */
export function overviewLoopSpan(loop: { start: unknown; end: unknown }, duration: number, w: number) {
  if (!Number.isFinite(loop.start) || !Number.isFinite(loop.end)) return null;
  const x1 = (Math.max(0, loop.start as number) / duration) * w;
  const x2 = (Math.min(loop.end as number, duration) / duration) * w;
  if (!Number.isFinite(x1) || !Number.isFinite(x2) || x2 <= x1) return null;
  return { x1, x2 };
}

function drawColumns(ctx: CanvasRenderingContext2D, s: OverviewScene, peaks: WaveformPeaks, ink: Ink) {
  const { w, h, style } = s;
  const mid = h / 2;
  const reach = h / 2 - 2;
  const played = Math.min(1, s.time / s.duration);
  const primary = primaryColours(s.primary);
  for (let x = 0; x < w; x++) {
    const column = overviewColumn(peaks, x, w);
    const { top, bottom } = shapeColumn(column.max, column.min);
    const up = top * reach;
    const down = -bottom * reach;
    if (up + down <= 0) continue;
    const lit = x / w <= played;
    if (style === 'rekordbox') {
      fillBands(ctx, x, 1, mid, up, down, rateScale(column.rate), lit ? '' : '0.3', ink);
      continue;
    }
    ctx.fillStyle = ink.mark(
      style === 'solid' ? (lit ? primary.solid : primary.faded) : waveformColor(column.rate, style, lit),
    );
    ctx.fillRect(x, mid - up, 1, up + down);
  }
}

function drawLoop(ctx: CanvasRenderingContext2D, x1: number, x2: number, h: number, ink: Ink) {
  const [inColour, outColour] = [ink.mark(IN), ink.mark(OUT)];
  ctx.fillStyle = 'rgba(56, 189, 248, 0.15)';
  ctx.fillRect(x1, 0, x2 - x1, h);
  dashedEdge(ctx, x1, h);
  dashedEdge(ctx, x2, h);
  verticalLine(ctx, x1, h, 2.5, inColour);
  verticalLine(ctx, x2, h, 2.5, outColour);
  triangle(
    ctx,
    [
      [x1, 0],
      [x1 + 7, 6],
      [x1, 12],
    ],
    inColour,
  );
  triangle(
    ctx,
    [
      [x2, 0],
      [x2 - 7, 6],
      [x2, 12],
    ],
    outColour,
  );
  ctx.font = 'bold 7px monospace';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  // The letters in the ink that reads on their flag.
  ctx.fillStyle = inkOn(inColour);
  ctx.fillText('I', x1 + 3, 6);
  ctx.fillStyle = inkOn(outColour);
  ctx.fillText('O', x2 - 3, 6);
}

/** Draws the overview on a prepared context. */
export function drawOverview(ctx: CanvasRenderingContext2D, s: OverviewScene): void {
  const { w, h, duration: D } = s;
  const ink = s.ink ?? DEFAULT_INK;
  ctx.fillStyle = 'rgba(148, 163, 184, 0.12)';
  ctx.fillRect(0, h / 2 - 0.5, w, 1);
  if (!s.peaks || !(D > 0)) return;
  drawColumns(ctx, s, s.peaks, ink);
  for (const loop of s.loops) {
    const span = overviewLoopSpan(loop, D, w);
    if (span) drawLoop(ctx, span.x1, span.x2, h, ink);
  }
  for (const cue of s.cues) {
    const x = (cue.time / D) * w;
    if (!Number.isFinite(x)) continue;
    const colour = ink.mark(cue.color);
    verticalLine(ctx, x, h, 1.5, colour);
    triangle(
      ctx,
      [
        [x - 5, 0],
        [x + 5, 0],
        [x, 6],
      ],
      colour,
    );
  }
  const px = (s.time / D) * w;
  if (Number.isFinite(px)) {
    triangle(
      ctx,
      [
        [px - 5, 0],
        [px + 5, 0],
        [px, 7],
      ],
      ink.light ? ink.head : '#f1f5f9',
    );
    verticalLine(ctx, px, h, 1, ink.light ? ink.head : '#f1f5f9');
  }
  if (s.hoverX !== null) verticalLine(ctx, s.hoverX, h, 1, ink.line(0.3));
}
