// What a pad cell's waveform shows: the trimmed region of the 4,000 buckets stretched over the width,
// one bar per pixel at most, shaped by the fades.

import type { WaveformData } from './peaks';

export const PAD_PEAK_BUCKETS = 4000;

export interface Trim {
  startOffset?: number;
  endOffset?: number;
  fadeIn?: number;
  fadeOut?: number;
}

export interface PadBar {
  x: number;
  width: number;
  /** Height above (and below) the middle line, in the unit of `height`. */
  half: number;
  /** Crossing rate on the colour scale, 0–1. */
  r: number;
}

export interface PadWaveformLayout {
  bars: PadBar[];
  /** Where the fade-in shading ends, or none. */
  fadeInX?: number;
  /** Where the fade-out shading starts, or none. */
  fadeOutX?: number;
}

const num = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

export function padWaveformLayout(
  data: WaveformData,
  trim: Trim,
  width: number,
  height: number,
): PadWaveformLayout | null {
  const g = Math.floor(data.peaks.length / 2);
  const { duration } = data;
  if (!(duration > 0) || g === 0) return null;
  const start = num(trim.startOffset, 0);
  const end = num(trim.endOffset, duration);
  const fadeIn = num(trim.fadeIn, 0);
  const fadeOut = num(trim.fadeOut, 0);
  const v = Math.max(0, Math.floor((start / duration) * g));
  const y = Math.min(g, Math.floor((end / duration) * g));
  if (y <= v) return null;
  const span = end - start;
  const layout: PadWaveformLayout = { bars: [] };
  if (fadeIn > 0 && fadeIn < span) layout.fadeInX = (fadeIn / span) * width;
  if (fadeOut > 0 && fadeOut < span) layout.fadeOutX = width - (fadeOut / span) * width;

  const count = Math.min(y - v, Math.floor(width));
  const barWidth = Math.max(1, width / count - 0.5);
  for (let e = 0; e < count; e++) {
    const from = v + Math.floor((e * (y - v)) / count);
    const to = Math.min(g, v + Math.floor(((e + 1) * (y - v)) / count));
    let amp = 0;
    let rates = 0;
    for (let b = from; b < to; b++) {
      if (data.peaks[2 * b] > amp) amp = data.peaks[2 * b];
      rates += data.peaks[2 * b + 1];
    }
    const r0 = to > from ? rates / (to - from) : 0;
    const t = start + (e / count) * span;
    let envelope = 1;
    if (fadeIn > 0 && t - start <= fadeIn) envelope = (t - start) / fadeIn;
    else if (fadeOut > 0 && end - t <= fadeOut) envelope = (end - t) / fadeOut;
    layout.bars.push({
      x: (e / count) * width,
      width: barWidth,
      half: height * 0.45 * amp * envelope,
      r: Math.min(1, r0 / 0.3),
    });
  }
  return layout;
}
