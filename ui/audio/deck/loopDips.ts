// A source looping over a region jumps from the region's end back to its start: a step in the signal, heard
// as a click. Around each wrap its level dips to silence and back over a few milliseconds, scheduled on
// the audio clock from the rate curve, a little ahead of time; a page timer tops the schedule up.
import { positionAt, timeAt, type RateCurve } from './rateCurve';

/** Each side of a dip: down before the wrap, up after it. */
export const DIP = 0.0025;
/** Wraps are scheduled this far ahead. */
export const DIPS_AHEAD = 1;

/**
 * Schedules the dips of the wraps that fall after `from`, up to `until`, on `param` (a gain held at 1
 * otherwise) for a source on `curve` looping over `region`.
 */
export function scheduleDips(
  param: AudioParam,
  curve: RateCurve,
  region: { start: number; end: number },
  from: number,
  until: number,
): void {
  const length = region.end - region.start;
  // A region far shorter than the dips (a broken one) gets none.
  if (!(length >= 4 * DIP)) return;
  // The curve counts the position on without folding it: wrap k is where it passes end + k x length.
  let k = Math.max(0, Math.floor((positionAt(curve, from) - region.end) / length));
  for (; ; k++) {
    const at = timeAt(curve, region.end + k * length);
    if (!Number.isFinite(at) || at > until) return;
    if (at <= from) continue;
    param.setValueAtTime(1, Math.max(from, at - DIP));
    param.linearRampToValueAtTime(0, at);
    param.linearRampToValueAtTime(1, at + DIP);
  }
}
