// Drawing of an editor's two waveforms: the zoomed main area with its region and fades, the whole-file
// overview strip, and the playhead. Peaks come as (peak, rate) pairs, one pair per bucket.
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

export function drawMainWave(canvas: HTMLCanvasElement, p: Picture, { zs, ze }: ZoomWindow): number {
  const prepared = prepare(canvas);
  if (!prepared || !(ze > zs)) return 0;
  const { ctx, W, H } = prepared;
  const { D, S, E, Fi, Fo } = p.region;
  const B = p.half ? H - 4 : H / 2;
  const A = p.half ? H - 8 : 0.45 * H;
  const x = (t: number) => ((t - zs) / (ze - zs)) * W;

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
    fillBar(ctx, p.style, bar, inside, B, solid, p.half);
    drawn++;
  }
  return drawn;
}

export function drawOverviewWave(canvas: HTMLCanvasElement, p: Omit<Picture, 'region' | 'color'>): void {
  const prepared = prepare(canvas);
  if (!prepared) return;
  const { ctx, W, H } = prepared;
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
    fillBar(ctx, p.style, bar, false, B, { fill: 'rgba(100, 116, 139, 0.5)' }, p.half);
  }
}

/** The preview's playhead at time t: a glowing 2 px line and a small triangle hanging from the top. */
export function drawPlayhead(ctx: CanvasRenderingContext2D, px: number, H: number): void {
  ctx.save();
  ctx.fillStyle = 'rgba(255, 255, 255, 0.8)';
  ctx.shadowColor = '#ffffff';
  ctx.shadowBlur = 6;
  ctx.fillRect(px - 1, 0, 2, H);
  ctx.shadowBlur = 0;
  ctx.fillStyle = '#ffffff';
  ctx.beginPath();
  ctx.moveTo(px - 5, 0);
  ctx.lineTo(px + 5, 0);
  ctx.lineTo(px, 6);
  ctx.fill();
  ctx.restore();
}
