// The deck's frame arithmetic: the step between frames and the vinyl start and brake of the rate.

const MIN_STEP = 0.001;
const MAX_STEP = 0.1;

/** Seconds between two page-clock readings in milliseconds, held to 0.001-0.1 so a stall jumps little. */
export const frameStep = (now: number, last: number): number =>
  Math.min(MAX_STEP, Math.max(MIN_STEP, (now - last) / 1000));

/** The rate one frame further into a brake of `seconds` from `full` to standstill. */
export const brakeRate = (rate: number, full: number, seconds: number, dt: number): number =>
  rate - (full / seconds) * dt;

/** The rate one frame further into a start of `seconds` from standstill; 0 s (or less) is full at once. */
export const spinUpRate = (rate: number, full: number, seconds: number, dt: number): number =>
  seconds > 0 ? Math.min(full, rate + (full / seconds) * dt) : full;

/** A position advanced by one frame at `rate`, held to the track. */
export const advancePosition = (position: number, rate: number, dt: number, duration: number): number =>
  Math.min(duration, position + rate * dt);

/** A position folded back into a loop region once it has reached the region's end. */
export function foldIntoLoop(position: number, region: { start: number; end: number } | null): number {
  if (!region || position < region.end) return position;
  const length = region.end - region.start;
  if (!Number.isFinite(length) || length <= 0) return position;
  return region.start + ((position - region.start) % length);
}
