// Drawing of an editor's two waveforms: the zoomed main area with its region and fades, the whole-file
// overview strip, and the playhead. Peaks come as (peak, rate) pairs, one pair per bucket.
import type { Ink } from '../styles/ink';
import { REGION_SHADE, WINDOW_SHADE, type EditorInks } from './surfaceInk';
import { fillBar, rateScale } from './waveStyle';

/** A region of a sound and its fades, in seconds: D the sound's length, S..E the region. */
export interface Region {
  /** Duration of the audio. */
  D: number;
  S: number;
  E: number;
  Fi: number;
  Fo: number;
}

/** The part of the sound the main area shows, in seconds. */
export interface ZoomWindow {
  zs: number;
  ze: number;
}

interface Picture {
  peaks: Float32Array;
  region: Region;
  color: string;
  style: string;
  half: boolean;
  inks: EditorInks;
}

/** Sizes a canvas to its box at the device pixel ratio; answers its size in layout pixels. */
export function prepare(
  canvas: HTMLCanvasElement,
): { ctx: CanvasRenderingContext2D; W: number; H: number } | null {
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  const W = canvas.clientWidth;
  const H = canvas.clientHeight;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(W * ratio);
  canvas.height = Math.round(H * ratio);
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, W, H);
  return { ctx, W, H };
}

const OUTSIDE_SOLID = 'rgba(100, 116, 139, 0.3)';
const OVERVIEW_SOLID = 'rgba(100, 116, 139, 0.5)';

export function drawMainWave(canvas: HTMLCanvasElement, p: Picture, { zs, ze }: ZoomWindow): number {
  const prepared = prepare(canvas);
  if (!prepared || !(ze > zs)) return 0;
  const { ctx, W, H } = prepared;
  const { D, S, E, Fi, Fo } = p.region;
  const B = p.half ? H - 4 : H / 2;
  const A = p.half ? H - 8 : 0.45 * H;
  const x = (t: number) => ((t - zs) / (ze - zs)) * W;

  // Outside the region the box is shaded; its bars are drawn over the shade in an ink that reads there.
  ctx.fillStyle = `rgba(0, 0, 0, ${REGION_SHADE})`;
  if (S > zs) ctx.fillRect(0, 0, Math.min(W, x(S)), H);
  if (E < ze) ctx.fillRect(Math.max(0, x(E)), 0, W - Math.max(0, x(E)), H);

  ctx.globalAlpha = 0.15;
  ctx.fillStyle = p.color;
  if (Fi > 0 && S + Fi > zs && S < ze) {
    ctx.beginPath();
    ctx.moveTo(x(S), B);
    ctx.lineTo(x(S + Fi), 0);
    ctx.lineTo(x(S + Fi), p.half ? B : H);
    ctx.fill();
  }
  if (Fo > 0 && E - Fo < ze && E > zs) {
    ctx.beginPath();
    ctx.moveTo(x(E - Fo), 0);
    ctx.lineTo(x(E), B);
    ctx.lineTo(x(E - Fo), p.half ? B : H);
    ctx.fill();
  }
  ctx.globalAlpha = 1;

  const buckets = p.peaks.length / 2;
  const width = Math.max(1, W / ((buckets * (ze - zs)) / D) - 0.5);
  let drawn = 0;
  for (let k = 0; k < buckets; k++) {
    const t = (k / buckets) * D;
    if (t < zs || t > ze) continue;
    const inside = S <= t && t <= E;
    let f = 1;
    if (inside && Fi > 0 && t <= S + Fi) f = (t - S) / Fi;
    else if (inside && Fo > 0 && E - Fo <= t) f = (E - t) / Fo;
    const bar = { x: x(t), width, half: p.peaks[2 * k] * A * f, r: rateScale(p.peaks[2 * k + 1]) };
    const solid = inside ? { fill: p.color, glow: p.color } : { fill: OUTSIDE_SOLID };
    const ink = inside ? p.inks.region : p.inks.outside;
    fillBar(ctx, p.style, bar, inside, B, solid, p.half, (css) => ink.mark(css));
    drawn++;
  }
  return drawn;
}

/** The zoom window over the overview, as fractions of the sound's length. */
export interface OverviewWindow {
  from: number;
  to: number;
}

export function drawOverviewWave(
  canvas: HTMLCanvasElement,
  p: Omit<Picture, 'region' | 'color'>,
  view: OverviewWindow,
): void {
  const prepared = prepare(canvas);
  if (!prepared) return;
  const { ctx, W, H } = prepared;
  const [x0, x1] = [view.from * W, view.to * W];
  ctx.fillStyle = `rgba(0, 0, 0, ${WINDOW_SHADE})`;
  ctx.fillRect(0, 0, x0, H);
  ctx.fillRect(x1, 0, W - x1, H);
  ctx.fillStyle = p.inks.windowTint;
  ctx.fillRect(x0, 0, x1 - x0, H);
  const A = p.half ? H - 4 : 0.45 * H;
  const B = p.half ? H - 2 : H / 2;
  const buckets = p.peaks.length / 2;
  const width = Math.max(1, W / buckets - 0.5);
  for (let k = 0; k < buckets; k++) {
    const bar = {
      x: (k / buckets) * W,
      width,
      half: p.peaks[2 * k] * A,
      r: rateScale(p.peaks[2 * k + 1]),
    };
    const ink = bar.x >= x0 && bar.x < x1 ? p.inks.inWindow : p.inks.outWindow;
    fillBar(ctx, p.style, bar, false, B, { fill: OVERVIEW_SOLID }, p.half, (css) => ink.mark(css));
  }
}

/**
 * The preview's playhead at time t: a glowing 2 px line and a small triangle hanging from the top, white on
 * a dark box and the dark ink on a light one.
 */
export function drawPlayhead(
  ctx: CanvasRenderingContext2D,
  px: number,
  H: number,
  ink: Pick<Ink, 'head'>,
): void {
  ctx.save();
  ctx.fillStyle = ink.head;
  ctx.globalAlpha = 0.8;
  ctx.shadowColor = ink.head;
  ctx.shadowBlur = 6;
  ctx.fillRect(px - 1, 0, 2, H);
  ctx.shadowBlur = 0;
  ctx.globalAlpha = 1;
  ctx.beginPath();
  ctx.moveTo(px - 5, 0);
  ctx.lineTo(px + 5, 0);
  ctx.lineTo(px, 6);
  ctx.fill();
  ctx.restore();
}
