// The pause's vinyl brake: the rate falls to a standstill on the audio clock, the level with it, and a
// page timer marks its end (the source stops on its own a moment after, should the timer be late).
import { brakeGain } from './gainMoves';
import { armLoopDips } from './loopDips';
import { dropSource, dropUnfadedOutgoing, type SourceDeck } from './deckSource';
import type { PlayerParts } from './playerParts';
import { applyCurve, rampCurve, rateAt } from './rateCurve';

// A standstill holds its last sample as a level: the braking source stops this long after, once its gain
// has fallen away, should the page's timer be late.
const BRAKE_TAIL = 0.25;

/** What the pause touches of the player. */
export type BrakeDeck = Pick<
  PlayerParts,
  | 'cancelLoop'
  | 'clearEffectBuffers'
  | 'endBrake'
  | 'events'
  | 'isStopping'
  | 'rafId'
  | 'requestFrame'
  | 'tick'
  | 'vinylStopTime'
> &
  SourceDeck;

/** Pauses; not immediate, the track brakes to a standstill over `vinylStopTime`. */
export function pauseDeck(p: BrakeDeck, immediate = false): void {
  if (p.state !== 'playing') return;
  const now = p.context().currentTime;
  p.pausedAt = p.getCurrentTime();
  p.state = 'paused';
  p.events.onStateChange?.('paused');
  p.clearEffectBuffers();
  dropUnfadedOutgoing(p, now);
  const curve = p.curve;
  const rate = curve && now >= curve.t0 ? rateAt(curve, now) : 0;
  const stopIn = immediate ? 0 : (p.vinylStopTime * rate) / p.playbackRate;
  if (stopIn > 0 && p.source && p.sourceGain) {
    p.isStopping = true;
    startBrake(p, now, rate, stopIn);
    return;
  }
  dropSource(p);
  p.isStopping = false;
  p.cancelLoop();
  p.events.onTimeUpdate?.(p.pausedAt);
}

/** The brake as rate automation from `rate` to a standstill `stopIn` from now; a timer marks its end. */
function startBrake(p: BrakeDeck, now: number, rate: number, stopIn: number): void {
  const source = p.source!;
  p.curve = rampCurve(now, p.pausedAt, rate, 0, stopIn);
  applyCurve(source.playbackRate, p.curve);
  armLoopDips(p);
  brakeGain(p.sourceGain!.gain, now, stopIn);
  try {
    source.stop(now + stopIn + BRAKE_TAIL);
  } catch {
    // Never started.
  }
  if (p.rafId === undefined) p.rafId = p.requestFrame(p.tick);
  p.later(() => {
    if (!p.isStopping || p.source !== source) return;
    p.pausedAt = p.getCurrentTime();
    p.endBrake();
    p.events.onTimeUpdate?.(p.pausedAt);
  }, stopIn * 1000);
}
