// A source looping over a region jumps from the region's end back to its start: a step in the signal, heard
// as a click. Around each wrap its level dips to silence and back over a few milliseconds, scheduled on
// the audio clock from the rate curve, a little ahead of time; a page timer tops the schedule up.
import type { PlayerParts } from './playerParts';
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

/** What the wrap dips touch of the player. */
export type DipsDeck = Pick<PlayerParts, 'context' | 'curve' | 'dips' | 'later' | 'loopRegion' | 'wrapGain'>;

/** Schedules the level dips of the loop region's wraps from now on (none without a region). */
export function armLoopDips(p: DipsDeck): void {
  const token = ++p.dips.token;
  const wrap = p.wrapGain;
  if (!wrap || !p.curve) return;
  const now = p.context().currentTime;
  wrap.gain.cancelScheduledValues(now);
  wrap.gain.setValueAtTime(1, now);
  p.dips.until = now - DIP;
  if (p.loopRegion) topUpDips(p, token);
}

function topUpDips(p: DipsDeck, token: number): void {
  const curve = p.curve;
  const region = p.loopRegion;
  if (token !== p.dips.token || !p.wrapGain || !curve || !region) return;
  const until = p.context().currentTime + DIPS_AHEAD;
  scheduleDips(p.wrapGain.gain, curve, region, p.dips.until, until);
  p.dips.until = until;
  p.later(() => topUpDips(p, token), (DIPS_AHEAD / 2) * 1000);
}
