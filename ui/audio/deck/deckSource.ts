// The deck's sounding source: made over the loaded buffer on its rate curve, started into the deck's
// gains, held while a head has run out before the whole, and dropped with a short fall of its level.
import { DECLICK, SCHEDULE_LEAD, declickIn } from './gainMoves';
import { armLoopDips, type DipsDeck } from './loopDips';
import { disconnect, release } from './nodes';
import type { PlayerParts } from './playerParts';
import { applyCurve, rampCurve, type RateCurve } from './rateCurve';

/** What the source's life touches of the player. */
export type SourceDeck = Pick<
  PlayerParts,
  | 'buffer'
  | 'context'
  | 'curve'
  | 'effects'
  | 'filterToBus'
  | 'fullDuration'
  | 'getCurrentTime'
  | 'later'
  | 'loopRegion'
  | 'oldGain'
  | 'oldSource'
  | 'outgoingFrom'
  | 'outgoingPlaysOut'
  | 'pausedAt'
  | 'playbackRate'
  | 'quietFrom'
  | 'repeat'
  | 'source'
  | 'sourceEnded'
  | 'sourceGain'
  | 'stalled'
  | 'state'
  | 'vinylStartTime'
  | 'volume'
  | 'wakeToken'
> &
  DipsDeck;

/**
 * A new source over the buffer from `pausedAt`, starting at `at` on the audio clock: with the vinyl
 * start unless `immediate`, its level coming in over a few milliseconds. The state becomes "playing"
 * (not reported here).
 */
export function startSource(p: SourceDeck, at: number, immediate: boolean): void {
  const ctx = p.context();
  const spinUp = immediate ? 0 : p.vinylStartTime;
  const full = p.playbackRate;
  if (p.fullDuration !== undefined && p.buffer && p.pausedAt >= p.buffer.duration) {
    // Past the head: nothing to play until the whole takes over from here.
    holdForWhole(p);
    return;
  }
  p.curve = rampCurve(at, p.pausedAt, spinUp > 0 ? 0 : full, full, spinUp);
  const source = makeSource(p, p.curve);

  const gain = ctx.createGain();
  declickIn(gain.gain, at, p.volume);
  const wrap = ctx.createGain();
  const filter = p.filterToBus();
  const effects = p.effects;
  source.connect(wrap);
  wrap.connect(gain);
  gain.connect(effects.getInputNode());
  disconnect(effects.getOutputNode());
  effects.getOutputNode().connect(filter);

  source.start(at, p.pausedAt);
  p.source = source;
  p.sourceGain = gain;
  p.wrapGain = wrap;
  p.state = 'playing';
  armLoopDips(p);
}

/**
 * A source over the loaded buffer, its rate on `curve`, looping as the loop region or repeat one says;
 * not started. Its end reaches the deck while it is the sounding one.
 */
export function makeSource(p: SourceDeck, curve: RateCurve): AudioBufferSourceNode {
  const source = p.context().createBufferSource();
  source.buffer = p.buffer;
  applyCurve(source.playbackRate, curve);
  if (p.loopRegion) {
    source.loop = true;
    source.loopStart = p.loopRegion.start;
    source.loopEnd = p.loopRegion.end;
    // A head does not repeat: the whole track takes over before its end.
  } else source.loop = p.repeat === 'one' && p.fullDuration === undefined;
  source.onended = () => p.sourceEnded(source);
  return source;
}

/** The deck holds its position, still "playing", until the whole track takes over from there. */
export function holdForWhole(p: SourceDeck): void {
  const reached = Math.min(p.getCurrentTime(), p.buffer?.duration ?? 0);
  const held = Math.max(p.pausedAt, reached);
  dropSource(p);
  p.pausedAt = held;
  p.state = 'playing';
  p.stalled = true;
}

/** The sounding source goes, its level falling away over a few milliseconds. */
export function dropSource(p: SourceDeck): void {
  if (p.source) {
    const now = p.context().currentTime;
    release(p.source, p.sourceGain, now, DECLICK, p.later);
    p.quietFrom = now + SCHEDULE_LEAD + DECLICK;
  }
  p.source = undefined;
  p.sourceGain = undefined;
  p.wrapGain = undefined;
  p.curve = null;
  p.stalled = false;
  p.wakeToken++;
  p.dips.token++;
}

/** The outgoing track of a transition goes, its level falling away over a few milliseconds. */
export function dropOutgoing(p: SourceDeck): void {
  if (p.oldSource) release(p.oldSource, p.oldGain, p.context().currentTime, DECLICK, p.later);
  p.oldSource = undefined;
  p.oldGain = undefined;
  p.outgoingPlaysOut = false;
}

/** An outgoing track still at full level (its handover yet to come, or playing out) goes with a pause or seek. */
export function dropUnfadedOutgoing(p: SourceDeck, now: number): void {
  if (p.oldSource && (p.outgoingPlaysOut || now < p.outgoingFrom)) dropOutgoing(p);
}
