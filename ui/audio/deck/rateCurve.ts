// The course of a deck source's playback rate on the audio clock and the track position it gives: one
// straight ramp from `r0` at `t0` to `r1` at `t1`, then `r1` for good. A vinyl start ramps up from 0, a
// brake down to 0, a plain start is a ramp of no length. The position is the rate's integral, so it holds
// whether or not a frame was ever drawn.

export interface RateCurve {
  /** Audio-clock seconds at which the source starts (or the curve was last based). */
  t0: number;
  /** Track position at `t0`. */
  p0: number;
  r0: number;
  /** Audio-clock seconds at which the ramp ends; equal to `t0` for none. */
  t1: number;
  r1: number;
}

/** A curve from `position` at `now`: rate `from` there, straight to `to` over `seconds`. */
export const rampCurve = (
  now: number,
  position: number,
  from: number,
  to: number,
  seconds: number,
): RateCurve => ({
  t0: now,
  p0: position,
  r0: from,
  t1: now + Math.max(0, seconds),
  r1: to,
});

/** The rate the curve gives at `t` (the first rate before it starts). */
export function rateAt(c: RateCurve, t: number): number {
  if (t >= c.t1) return c.r1;
  if (t <= c.t0) return c.r0;
  return c.r0 + ((c.r1 - c.r0) * (t - c.t0)) / (c.t1 - c.t0);
}

/** The track position at `t`: the start position before `t0`, then the integral of the rate. */
export function positionAt(c: RateCurve, t: number): number {
  if (t <= c.t0) return c.p0;
  const inRamp = Math.min(t, c.t1) - c.t0;
  const ramped = c.t1 > c.t0 ? c.r0 * inRamp + ((c.r1 - c.r0) * inRamp * inRamp) / (2 * (c.t1 - c.t0)) : 0;
  return c.p0 + ramped + (t > c.t1 ? c.r1 * (t - c.t1) : 0);
}

/** The first audio-clock time at which the curve reaches `position`; Infinity when it never does. */
export function timeAt(c: RateCurve, position: number): number {
  const need = position - c.p0;
  if (need <= 0) return c.t0;
  const span = c.t1 - c.t0;
  const rampDistance = positionAt(c, c.t1) - c.p0;
  if (span > 0 && need <= rampDistance) {
    // need = r0 x + (r1 - r0) x^2 / (2 span), for x in 0..span.
    const a = (c.r1 - c.r0) / (2 * span);
    if (Math.abs(a) < 1e-12) return c.r0 > 0 ? c.t0 + need / c.r0 : Infinity;
    const disc = c.r0 * c.r0 + 4 * a * need;
    if (disc < 0) return Infinity;
    return c.t0 + (-c.r0 + Math.sqrt(disc)) / (2 * a);
  }
  if (c.r1 <= 0) return Infinity;
  return c.t1 + (need - rampDistance) / c.r1;
}

/** The same course of rate from `now` on, with the position there set to `position`. */
export function rebaseCurve(c: RateCurve, now: number, position: number): RateCurve {
  if (now <= c.t0) return { ...c, p0: position };
  return { t0: now, p0: position, r0: rateAt(c, now), t1: Math.max(now, c.t1), r1: c.r1 };
}

/** Schedules the curve's rate on a source's playback rate (a ramp of no length is a plain value). */
export function applyCurve(param: AudioParam, c: RateCurve): void {
  param.cancelScheduledValues(0);
  param.setValueAtTime(c.r0, c.t0);
  if (c.t1 > c.t0) param.linearRampToValueAtTime(c.r1, c.t1);
}
