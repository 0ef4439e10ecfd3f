// Loading a track into the deck: its head (or its whole) decoded, then either a clean start, a transition
// from what sounds, or the deck's own advance answered at its time. The latest of overlapping loads wins.
import { armHandover, takeHandover, type ClockDeck } from './deckClock';
import { loadFailureText } from './loadFailure';
import type { Handover, PlayerParts } from './playerParts';
import type { SharedRoad } from './preload';
import { takeOverWhenWhole, wholeArrived, type TakeoverDeck } from './takeover';
import type { PlayerTrack } from './track';
import { crossInto, cutInto, type TransitionDeck } from './transition';

// How long before its handover time the deck swaps to the next item, scheduling its start: room for a
// late page timer, short enough that the outgoing track stays what is shown until it has nearly ended.
const SWAP_AHEAD = 0.2;

/** What loading touches of the player, beside what the transitions, the clock and the takeover do. */
export type LoadDeck = Pick<
  PlayerParts,
  | 'advance'
  | 'buffer'
  | 'cancelLoop'
  | 'context'
  | 'crossfadeStarted'
  | 'events'
  | 'failedInRow'
  | 'failure'
  | 'fullDuration'
  | 'fx'
  | 'handover'
  | 'later'
  | 'loadToken'
  | 'pausedAt'
  | 'play'
  | 'queue'
  | 'queueIndex'
  | 'replacing'
  | 'restartLoop'
  | 'reversed'
  | 'road'
  | 'source'
  | 'sourceGain'
  | 'stalled'
  | 'state'
  | 'stop'
  | 'swapping'
  | 'track'
  | 'transitionMode'
> &
  ClockDeck &
  TakeoverDeck &
  TransitionDeck;

/**
 * Loads and decodes a track, starting it with `autoplay`; the latest of overlapping loads wins. What
 * sounds goes on until the buffer is there, and a track that gives none leaves the deck as it was.
 */
export async function loadTrack(p: LoadDeck, track: PlayerTrack, autoplay = false): Promise<void> {
  const token = ++p.loadToken;
  const handover = p.handover;
  if (autoplay) p.replacing.add(token);
  const road = track.url ? p.road(track.url, Number(track.durationSec) || 0) : null;
  let head: Awaited<SharedRoad['head']> = null;
  let buffer: AudioBuffer | null;
  try {
    // The head when there is one, so the deck sounds before the whole file is in.
    head = road ? await road.head : null;
    buffer = head ? head.buffer : road ? await road.whole : null;
  } finally {
    p.replacing.delete(token);
  }
  if (token !== p.loadToken) return;
  let own = autoplay ? takeHandover(p, handover, track.id) : null;
  if (!buffer) {
    loadFailed(p, track, own);
    return;
  }
  if (own) {
    own = await untilHandover(p, own, token);
    if (token !== p.loadToken) return;
  }
  p.failedInRow = 0;
  track.durationSec = head ? head.duration : buffer.duration;
  const sounding = p.state === 'playing' && p.source !== undefined && p.sourceGain !== undefined;
  const fading = autoplay && sounding && p.transitionMode !== 'none';
  const at = Math.max(p.context().currentTime, own?.at ?? 0);
  if (!fading && !(own && sounding)) p.stop();
  p.track = track;
  p.buffer = buffer;
  p.reversed.forget();
  p.fullDuration = head ? head.duration : undefined;
  p.stalled = false;
  if (head && road) takeOverWhenWhole(p, head.buffer, road.whole);
  else wholeArrived(p, buffer);
  p.pausedAt = 0;
  p.crossfadeStarted = false;
  if (typeof track.bpm === 'number' && track.bpm !== 0) p.fx.setBpm(track.bpm);
  // Answering the deck's own advance, the new track is announced when it is heard.
  const wait = own && sounding ? at - p.context().currentTime : 0;
  if (wait > 0) p.later(() => p.track === track && p.events.onTrackChange?.(track), wait * 1000);
  else p.events.onTrackChange?.(track);
  if (fading && p.state === 'playing' && p.source) handOver(p, () => crossInto(p, at));
  else if (own && p.state === 'playing' && p.source) handOver(p, () => cutInto(p, at));
  else if (autoplay) {
    if (p.state === 'playing') p.stop();
    p.play();
  }
}

/**
 * Waits, its end still not advancing the queue, until just before the handover's time: until then the
 * outgoing track is the deck's. The handover is void when that track no longer sounds.
 */
async function untilHandover(p: LoadDeck, own: Handover, token: number): Promise<Handover | null> {
  const wait = own.at - SWAP_AHEAD - p.context().currentTime;
  if (wait > 0) {
    p.replacing.add(token);
    p.swapping = own;
    try {
      await new Promise<void>((resolve) => p.later(resolve, wait * 1000));
    } finally {
      p.replacing.delete(token);
      if (p.swapping === own) p.swapping = undefined;
    }
  }
  return p.source === own.source && p.state === 'playing' ? own : null;
}

/**
 * Says why `track` gave no buffer. The queue moves on past it as at a track's end when it answered the
 * deck's own advance (`own`, whose time the next item keeps) or nothing plays; a sounding track is kept.
 */
function loadFailed(p: LoadDeck, track: PlayerTrack, own: Handover | null): void {
  p.events.onError?.(loadFailureText(track, track.url ? p.failure(track.url) : undefined));
  const current = p.queue[p.queueIndex] === track.id;
  if (!current || p.failedInRow >= p.queue.length) return;
  if (!own && p.state === 'playing') return;
  p.failedInRow++;
  if (!own) {
    p.advance(false);
    return;
  }
  const next: Handover = { at: own.at, source: own.source };
  p.handover = next;
  next.id = p.advance(false);
  if (next.id === null && p.handover === next) p.handover = undefined;
}

function handOver(p: LoadDeck, move: () => void): void {
  p.cancelLoop();
  move();
  p.events.onStateChange?.('playing');
  p.restartLoop();
  armHandover(p);
}
