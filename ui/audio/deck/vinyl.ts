// The deck's frame arithmetic (the scratch loop's step) and the fold of a position into a loop region.

const MIN_STEP = 0.001;
const MAX_STEP = 0.1;

/** Seconds between two page-clock readings in milliseconds, held to 0.001-0.1 so a stall jumps little. */
export const frameStep = (now: number, last: number): number =>
  Math.min(MAX_STEP, Math.max(MIN_STEP, (now - last) / 1000));

/** A position folded back into a loop region once it has reached the region's end. */
export function foldIntoLoop(position: number, region: { start: number; end: number } | null): number {
  if (!region || position < region.end) return position;
  const length = region.end - region.start;
  if (!Number.isFinite(length) || length <= 0) return position;
  return region.start + ((position - region.start) % length);
}
