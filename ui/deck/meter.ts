// The master level meter's arithmetic: levels from the analyser's bytes, smoothing, peak hold and fall, and
// which of the 36 segments light in which colour.

export const METER_SEGMENTS = 36;
/** Frames a peak stands before it starts to fall. */
export const PEAK_HOLD_FRAMES = 40;
export const PEAK_FALL = 0.015;

/** The scale beside the bars, top to bottom; decorative, not the bars' linear scale. */
export const METER_SCALE_DB = [0, -6, -12, -18, -24, -30, -36, -42, -48, -54, -60] as const;

export interface BarState {
  level: number;
  peak: number;
  hold: number;
}

export const restingBar = (): BarState => ({ level: 0, peak: 0, hold: 0 });

/** Raw levels of the two bars: the RMS of the even and the odd bytes (128 = silence), × 3.2, at most 1. */
export function rawLevels(bytes: Uint8Array): [number, number] {
  const sums = [0, 0];
  const counts = [0, 0];
  for (let i = 0; i < bytes.length; i++) {
    const v = (bytes[i] - 128) / 128;
    sums[i & 1] += v * v;
    counts[i & 1]++;
  }
  const level = (side: number) =>
    counts[side] ? Math.min(1, Math.sqrt(sums[side] / counts[side]) * 3.2) : 0;
  return [level(0), level(1)];
}

/** One frame of a bar: the shown level follows the raw one, the peak holds 40 frames and then falls. */
export function stepBar(bar: BarState, raw: number): BarState {
  const level = bar.level * 0.55 + raw * 0.45;
  if (level >= bar.peak) return { level, peak: level, hold: 0 };
  const hold = bar.hold + 1;
  const peak = hold > PEAK_HOLD_FRAMES ? Math.max(0, bar.peak - PEAK_FALL) : bar.peak;
  return { level, peak, hold };
}

const nearest = (v: number) => Math.floor(v + 0.5);

/** Segments 0 up to, not including, this number are lit. */
export const litSegments = (level: number) => Math.min(METER_SEGMENTS, nearest(level * METER_SEGMENTS));

/** The segment that marks the peak, or −1 while the peak is too low to show. */
export const peakSegment = (peak: number) =>
  peak > 0.02 ? Math.min(METER_SEGMENTS - 1, Math.max(0, nearest(peak * METER_SEGMENTS) - 1)) : -1;

/** A bar shows nothing lit and nothing that still moves visibly. */
export const barAtRest = (bar: BarState) => litSegments(bar.level) === 0 && peakSegment(bar.peak) < 0;

const COLOURS = {
  red: ['#ef4444', 'rgba(239, 68, 68, 0.15)'],
  yellow: ['#eab308', 'rgba(234, 179, 8, 0.15)'],
  green: ['#22c55e', 'rgba(34, 197, 94, 0.15)'],
} as const;

export function segmentColour(i: number, lit: boolean): string {
  const f = i / METER_SEGMENTS;
  const pair = f > 0.85 ? COLOURS.red : f > 0.65 ? COLOURS.yellow : COLOURS.green;
  return pair[lit ? 0 : 1];
}

/** Segment `i` (0 at the bottom) of a bar `height` px high: its top edge and height, 1 px gaps between. */
export function segmentBox(i: number, height: number): { top: number; height: number } {
  const h = (height - (METER_SEGMENTS - 1)) / METER_SEGMENTS;
  return { top: height - (i + 1) * h - i, height: h };
}

/** The segments, lowest first, that turn on or off between two readings of a bar. */
export function changedSegments(
  a: { lit: number; peak: number },
  b: { lit: number; peak: number },
): number[] {
  const on = (s: { lit: number; peak: number }, i: number) => i < s.lit || i === s.peak;
  const out: number[] = [];
  for (let i = 0; i < METER_SEGMENTS; i++) if (on(a, i) !== on(b, i)) out.push(i);
  return out;
}
