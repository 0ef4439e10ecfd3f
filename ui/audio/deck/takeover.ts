// The whole track taking over from its head: once the whole file is decoded, a source over it starts at a
// scheduled audio-clock time from the very frame the head's source reaches then, into the same gains, and
// the head's source stops at that time, so the seam is not heard and a fade under way carries on. While a
// vinyl ramp, a brake or a scratch is under way the takeover waits for it; a head that ran out (or a seek
// past it) holds the deck until the whole is there and goes on from that position.
import { loadFailureText } from './loadFailure';
import type { PlayerParts } from './playerParts';
import { positionAt } from './rateCurve';
import { guessTrackTempo } from './tempo';
import { foldIntoLoop } from './vinyl';

/** What this helper touches of the player. */
export type TakeoverDeck = Pick<
  PlayerParts,
  | 'advance'
  | 'buffer'
  | 'context'
  | 'curve'
  | 'events'
  | 'failure'
  | 'fullDuration'
  | 'guess'
  | 'handover'
  | 'isScratching'
  | 'isStopping'
  | 'later'
  | 'loopRegion'
  | 'makeSource'
  | 'pausedAt'
  | 'retime'
  | 'reversed'
  | 'source'
  | 'sourceGain'
  | 'stalled'
  | 'startAt'
  | 'state'
  | 'stop'
  | 'tempoFound'
  | 'track'
  | 'wrapGain'
>;

/** How far ahead of the audio clock the seam is scheduled: past the quanta a busy page may still be rendering. */
export const TAKEOVER_LEAD = 0.25;
const RETRY_MS = 50;
const AFTER_SEAM_MS = TAKEOVER_LEAD * 1000 + 400;

/** Swaps the whole in for `head` when it arrives, unless another track has been loaded meanwhile. */
export function takeOverWhenWhole(
  p: TakeoverDeck,
  head: AudioBuffer,
  whole: Promise<AudioBuffer | null>,
): void {
  void whole.then((buffer) => {
    if (buffer) takeOver(p, head, buffer);
    else if (p.buffer === head) wholeFailed(p);
  });
}

function takeOver(p: TakeoverDeck, head: AudioBuffer, whole: AudioBuffer): void {
  if (p.buffer !== head) return;
  const now = p.context().currentTime;
  const when = now + TAKEOVER_LEAD;
  // A source not yet at full speed (a vinyl start, a start still to come) is taken over once it is.
  const ramping = p.state === 'playing' && p.curve !== null && p.curve.t1 > now;
  if (p.isStopping || p.isScratching || ramping) {
    p.later(() => takeOver(p, head, whole), RETRY_MS);
    return;
  }
  if (p.state === 'playing' && p.stalled) {
    adoptWhole(p, whole);
    p.startAt(when, true);
    p.retime();
  } else if (p.state === 'playing' && p.source && p.curve) {
    continueOver(p, whole, when);
  } else {
    adoptWhole(p, whole);
    wholeArrived(p, whole);
    return;
  }
  // The work on the whole (the tempo guess, the reversed window's buffers) waits until the seam has sounded.
  p.later(() => {
    if (p.buffer === whole) wholeArrived(p, whole);
  }, AFTER_SEAM_MS);
}

/** From `when` on the whole plays from the frame the head's source reaches then, into the same gains. */
function continueOver(p: TakeoverDeck, whole: AudioBuffer, when: number): void {
  const old = p.source!;
  const position = positionAt(p.curve!, when);
  adoptWhole(p, whole);
  // The head's curve runs at full speed already: the whole's source follows the same course.
  const source = p.makeSource(p.curve!);
  // Where the sounding source started from, as after any start.
  p.pausedAt = position;
  source.connect(p.wrapGain ?? p.sourceGain!);
  // A position past a loop region's end starts where the region's wraps have brought it.
  source.start(when, foldIntoLoop(position, p.loopRegion));
  old.onended = null;
  try {
    old.stop(when);
  } catch {
    // Ended already.
  }
  if (p.handover?.source === old) p.handover.source = source;
  p.source = source;
  p.retime();
}

/** The whole track replaces its head as the deck's buffer. */
export function adoptWhole(p: TakeoverDeck, whole: AudioBuffer): void {
  p.buffer = whole;
  p.fullDuration = undefined;
  p.reversed.forget();
  if (p.track) p.track.durationSec = whole.duration;
}

/** The whole could not be had behind a head: the head is all there is of the track. */
function wholeFailed(p: TakeoverDeck): void {
  const track = p.track;
  if (p.buffer && track) track.durationSec = p.buffer.duration;
  p.fullDuration = undefined;
  if (track) p.events.onError?.(loadFailureText(track, p.failure(track.url)));
  if (!p.stalled) {
    p.retime();
    return;
  }
  p.stop();
  p.advance(false);
}

/** What needs the whole track: its tempo guess, and the reversed window's buffers, made now. */
export function wholeArrived(p: TakeoverDeck, whole: AudioBuffer): void {
  const track = p.track;
  if (track && !track.bpm) void guessTrackTempo(track, whole, p.guess, p.tempoFound);
  p.reversed.prepare(whole);
}
