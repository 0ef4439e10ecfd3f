// Canvas chores shared by the deck's drawings: a backing store that follows the pixel ratio, the theme's
// primary colour, and the three-band look.
import { REKORDBOX_LAYERS } from '../waveform/waveStyle';
import type { Ink } from './ink';

/**
 * Sizes `canvas`'s backing store to `w` × `h` CSS pixels at the window's pixel ratio (resized only when a
 * dimension differs), scales drawing to CSS pixels and clears it. Null when the canvas cannot draw.
 */
export function prepareCanvas(
  canvas: HTMLCanvasElement,
  w: number,
  h: number,
): CanvasRenderingContext2D | null {
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  const ratio = window.devicePixelRatio || 1;
  const bw = Math.round(w * ratio);
  const bh = Math.round(h * ratio);
  if (canvas.width !== bw) canvas.width = bw;
  if (canvas.height !== bh) canvas.height = bh;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, w, h);
  return ctx;
}

/** A rectangle of a canvas in CSS pixels. */
export interface CanvasRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/**
 * Redraws `canvas` at `w` × `h` CSS pixels: all of it, or only `dirty` when given and the backing store
 * keeps its size. `draw` paints the whole scene either way; outside `dirty` (widened to whole device pixels)
 * nothing changes, and inside it the pixels come out as a whole redraw makes them. Answers the context,
 * null when the canvas cannot draw.
 */
export function redrawCanvas(
  canvas: HTMLCanvasElement,
  w: number,
  h: number,
  dirty: CanvasRect | null,
  draw: (ctx: CanvasRenderingContext2D) => void,
): CanvasRenderingContext2D | null {
  const ratio = window.devicePixelRatio || 1;
  const sameSize = canvas.width === Math.round(w * ratio) && canvas.height === Math.round(h * ratio);
  if (!sameSize || !dirty) {
    const whole = prepareCanvas(canvas, w, h);
    if (whole) draw(whole);
    return whole;
  }
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  const x0 = Math.floor(dirty.x * ratio) / ratio;
  const y0 = Math.floor(dirty.y * ratio) / ratio;
  const x1 = Math.ceil((dirty.x + dirty.w) * ratio) / ratio;
  const y1 = Math.ceil((dirty.y + dirty.h) * ratio) / ratio;
  ctx.save();
  ctx.beginPath();
  ctx.rect(x0, y0, x1 - x0, y1 - y0);
  ctx.clip();
  ctx.clearRect(x0, y0, x1 - x0, y1 - y0);
  draw(ctx);
  ctx.restore();
  return ctx;
}

/** How far the playhead's marks reach either side of its line (its head is 10 px wide), with a pixel to spare. */
const PLAYHEAD_REACH = 6;

/**
 * The columns a playhead moved from `from` to `to` (CSS pixels) changes in a box `h` high: null when it did
 * not move.
 */
export function playheadSpan(from: number, to: number, h: number): CanvasRect | null {
  if (from === to) return null;
  const x = Math.min(from, to) - PLAYHEAD_REACH;
  return { x, y: 0, w: Math.abs(to - from) + 2 * PLAYHEAD_REACH, h };
}

/** A canvas laid out with a size (not hidden, not in a page without layout) that can be drawn on. */
export const drawable = (canvas: HTMLCanvasElement) => canvas.clientWidth > 0 && canvas.clientHeight > 0;

const FALLBACK_PRIMARY = '217 91% 60%';

/** The theme's primary colour as an HSL triple, read from the root element now. */
export function primaryTriple(): string {
  const value = getComputedStyle(document.documentElement).getPropertyValue('--primary').trim();
  return value === '' ? FALLBACK_PRIMARY : value;
}

export const primaryColours = (triple: string) => ({
  solid: `hsl(${triple})`,
  faded: `hsl(${triple} / 0.35)`,
});

const bands = new Map<string, string[]>();
/** The three layers' colours at `alpha` ('' for opaque), made once for each alpha. */
function bandColours(alpha: string): string[] {
  let colours = bands.get(alpha);
  if (!colours) {
    colours = REKORDBOX_LAYERS.map(({ rgb }) => (alpha === '' ? `rgb(${rgb})` : `rgba(${rgb}, ${alpha})`));
    bands.set(alpha, colours);
  }
  return colours;
}

/** The three bands of a column from `top` to `bottom` (y coordinates about `mid`), widest first. */
export function fillBands(
  ctx: CanvasRenderingContext2D,
  x: number,
  width: number,
  mid: number,
  up: number,
  down: number,
  r: number,
  alpha: string,
  ink: Ink,
): void {
  const colours = bandColours(alpha);
  REKORDBOX_LAYERS.forEach((layer, i) => {
    const k = layer.height(r);
    ctx.fillStyle = ink.mark(colours[i]);
    ctx.fillRect(x, mid - up * k, width, (up + down) * k);
  });
}

export function verticalLine(
  ctx: CanvasRenderingContext2D,
  x: number,
  h: number,
  width: number,
  colour: string,
) {
  ctx.fillStyle = colour;
  ctx.fillRect(x - width / 2, 0, width, h);
}

export function dashedEdge(ctx: CanvasRenderingContext2D, x: number, h: number) {
  ctx.save();
  ctx.setLineDash([4, 4]);
  ctx.lineWidth = 1;
  ctx.strokeStyle = 'rgba(56, 189, 248, 0.25)';
  ctx.beginPath();
  ctx.moveTo(x, 0);
  ctx.lineTo(x, h);
  ctx.stroke();
  ctx.restore();
}

export function triangle(ctx: CanvasRenderingContext2D, points: [number, number][], colour: string) {
  ctx.fillStyle = colour;
  ctx.beginPath();
  ctx.moveTo(...points[0]);
  for (const p of points.slice(1)) ctx.lineTo(...p);
  ctx.closePath();
  ctx.fill();
}
