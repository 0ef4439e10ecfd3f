// The deck's loop region: a started source loops between its times and the reported position folds back
// into it. Changing or clearing it while playing keeps the position where it is.
import type { PlayerParts } from './playerParts';
import type { LoopRegionLike } from './playerTypes';

/** What this helper touches of the player. */
export type LoopDeck = Pick<
  PlayerParts,
  | 'getCurrentTime'
  | 'loopRegion'
  | 'pausedAt'
  | 'rebaseClock'
  | 'repeat'
  | 'retime'
  | 'seek'
  | 'source'
  | 'state'
>;

const DEFAULT_LENGTH = 8;

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** A region with usable times: start a finite number of at least 0, end a finite number past it. */
export function repairRegion<R extends LoopRegionLike>(region: R): R {
  const start = finite(region.start) ? Math.max(0, region.start) : 0;
  const end = finite(region.end) && region.end > start ? region.end : start + DEFAULT_LENGTH;
  return { ...region, start, end };
}

/** The position clock based at `t` now, so what follows counts from there. */
function rebase(p: LoopDeck, t: number): void {
  if (p.state !== 'playing') return;
  p.pausedAt = t;
  p.rebaseClock(t);
}

export function setLoopRegion(p: LoopDeck, region: LoopRegionLike | null | undefined): void {
  const t = p.getCurrentTime();
  if (!region || typeof region !== 'object') {
    clearLoop(p);
    return;
  }
  const next = repairRegion(region);
  rebase(p, t);
  p.loopRegion = next;
  if (p.state === 'playing' && p.source) {
    if (t >= next.end) p.seek(next.start);
    else {
      p.source.loop = true;
      p.source.loopStart = next.start;
      p.source.loopEnd = next.end;
    }
  }
  p.retime();
}

export function clearLoop(p: LoopDeck): void {
  const t = p.getCurrentTime();
  rebase(p, t);
  p.loopRegion = null;
  if (p.source) {
    p.source.loop = p.repeat === 'one';
    p.source.loopStart = 0;
    p.source.loopEnd = 0;
  }
  p.retime();
}
