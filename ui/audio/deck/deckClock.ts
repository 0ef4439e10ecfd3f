// The deck's wake-ups on the audio clock. The end of a track ("none") and the transition trigger are
// times the rate curve gives; a page timer wakes the deck a little before each, it asks for the next item
// then, and the load that answers starts that item at the very time on the audio clock. Nothing here waits
// for a drawn frame, so a hidden window plays the same show.
import type { Handover, PlayerParts } from './playerParts';
import { rebaseCurve, timeAt } from './rateCurve';

/** What the clock touches of the player. */
export type ClockDeck = Pick<
  PlayerParts,
  | 'advance'
  | 'context'
  | 'crossfadeStarted'
  | 'curve'
  | 'getCurrentTime'
  | 'getDuration'
  | 'handover'
  | 'later'
  | 'loopRegion'
  | 'queue'
  | 'repeat'
  | 'source'
  | 'state'
  | 'swapping'
  | 'transitionDuration'
  | 'transitionMode'
  | 'wakeToken'
>;

/** How long before its time a handover asks for the next item: the load of a decoded track fits in it, also
 * on a busy page (a library view redrawn for the selection). */
export const HANDOVER_LEAD = 1;
// A timer that wakes the deck this much early is taken as on time.
const EARLY_SLACK = 0.02;
// With a loop region the folded position is looked at this often.
const LOOP_LOOK = 0.25;

/**
 * The audio-clock time at which the sounding track hands over to the next item: its end in "none", the
 * transition trigger (its last `transitionDuration` seconds) otherwise; null when none is due.
 */
export function handoverTime(p: ClockDeck): number | null {
  const curve = p.curve;
  if (p.state !== 'playing' || !curve || !p.source || p.crossfadeStarted) return null;
  if (p.repeat === 'one' || p.queue.length === 0) return null;
  // The deck's own advance is under way from this source (its load awaited, or waiting for its time): a
  // queue handed over again meanwhile (the receiver's echo of the advance) must not ask a second time.
  if (p.handover?.source === p.source || p.swapping?.source === p.source) return null;
  const now = p.context().currentTime;
  const duration = p.getDuration();
  const position = p.getCurrentTime();
  const from = rebaseCurve(curve, now, position);
  if (p.transitionMode === 'none') {
    if (p.loopRegion) return null;
    const end = timeAt(from, duration);
    return Number.isFinite(end) ? end : null;
  }
  const trigger = duration - p.transitionDuration;
  if (position >= duration) return null;
  if (position >= trigger) return now;
  if (p.loopRegion && p.loopRegion.end <= trigger) return null;
  const at = timeAt(from, trigger);
  return Number.isFinite(at) ? at : null;
}

/** Sets the wake-up for the next handover, replacing any set before. */
export function armHandover(p: ClockDeck): void {
  const token = ++p.wakeToken;
  const at = handoverTime(p);
  if (at === null) return;
  const now = p.context().currentTime;
  let wait = Math.max(0, at - HANDOVER_LEAD - now);
  if (p.loopRegion) wait = Math.min(wait, LOOP_LOOK);
  p.later(() => {
    if (token === p.wakeToken) wake(p);
  }, wait * 1000);
}

function wake(p: ClockDeck): void {
  const at = handoverTime(p);
  if (at === null) return;
  const now = p.context().currentTime;
  if (at - now > HANDOVER_LEAD + EARLY_SLACK) {
    armHandover(p);
    return;
  }
  p.crossfadeStarted = true;
  p.wakeToken++;
  const handover: Handover = { at: Math.max(at, now), source: p.source! };
  p.handover = handover;
  // The receiver loads the item inside this call; the load reads the id once its buffer is there.
  handover.id = p.advance(false);
  if (handover.id === null && p.handover === handover) p.handover = undefined;
}

/** The handover a load of `trackId` answers, still valid; taken, so it serves one load. */
export function takeHandover(p: ClockDeck, handover: Handover | undefined, trackId: string): Handover | null {
  if (!handover || p.handover !== handover || handover.id !== trackId) return null;
  p.handover = undefined;
  if (p.source !== handover.source || p.state !== 'playing') return null;
  return handover;
}
