// Scratching: while the waveform is dragged the deck is paused and a looping source of its own follows
// the pointer, forwards over the track or backwards over a reversed window of it, at the smoothed speed
// of the drag. Its path bypasses the effect unit: source -> gain -> deck filter -> music bus.
import type { PlayerParts } from './playerParts';
import { DECLICK } from './gainMoves';
import { approach, disconnect, release, silence } from './nodes';
import { frameStep } from './vinyl';

/** What this helper touches of the player. */
export type ScratchDeck = Pick<
  PlayerParts,
  | 'buffer'
  | 'cancelFrame'
  | 'clock'
  | 'context'
  | 'endBrake'
  | 'events'
  | 'filterToBus'
  | 'getCurrentTime'
  | 'getDuration'
  | 'isScratching'
  | 'isStopping'
  | 'lastScratchTick'
  | 'lastTargetTime'
  | 'later'
  | 'pause'
  | 'pausedAt'
  | 'play'
  | 'requestFrame'
  | 'reversed'
  | 'scratchCurrentTime'
  | 'scratchDirection'
  | 'scratchFrame'
  | 'scratchGain'
  | 'scratchNode'
  | 'scratchRaf'
  | 'scratchTargetTime'
  | 'scratchVelocity'
  | 'scratchWasPlaying'
  | 'state'
  | 'volume'
>;

const SMOOTH_KEEP = 0.3;
const STILL = 0.01;
const TURN = 0.02;
const MAX_RATE = 4;
const MIN_RATE = 0.001;
const FOLLOW_TC = 0.01;

const finiteOr0 = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** The scratch fields of the deck, kept on the player itself. */
export interface ScratchFields {
  isScratching: boolean;
  scratchWasPlaying: boolean;
  scratchTargetTime: number;
  scratchCurrentTime: number;
  lastTargetTime: number;
  scratchVelocity: number;
  scratchDirection: 1 | -1;
  scratchNode: AudioBufferSourceNode | undefined;
  scratchGain: GainNode | undefined;
  scratchRaf: number | undefined;
  lastScratchTick: number;
}

export function startScratch(p: ScratchDeck): void {
  if (p.isScratching) return;
  if (p.isStopping) p.endBrake();
  p.scratchWasPlaying = p.state === 'playing';
  p.isScratching = true;
  if (p.scratchWasPlaying) p.pause(true);
  const at = p.getCurrentTime();
  p.scratchTargetTime = at;
  p.scratchCurrentTime = at;
  p.lastTargetTime = at;
  p.scratchVelocity = 0;
  p.scratchDirection = 1;
  p.lastScratchTick = p.clock();

  const ctx = p.context();
  const gain = ctx.createGain();
  // Silent until the first step's approach brings the level in: a scratch starts without a click.
  gain.gain.value = 0;
  gain.connect(p.filterToBus());
  p.scratchGain = gain;
  swapScratchNode(p, 1);
  scratchTick(p);
}

/** A new source in `direction` from the scratch position; backwards over a window reversed about it. */
export function swapScratchNode(p: ScratchDeck, direction: 1 | -1): void {
  silence(p.scratchNode);
  disconnect(p.scratchNode);
  p.scratchNode = undefined;
  const buffer = p.buffer;
  if (!buffer || !p.scratchGain) return;
  p.scratchDirection = direction;
  const span = direction < 0 ? p.reversed.around(buffer, p.scratchCurrentTime) : undefined;
  const ctx = p.context();
  const node = ctx.createBufferSource();
  node.buffer = span ? span.buffer : buffer;
  // Forwards the track comes round; backwards past its start there is silence.
  node.loop = !span;
  node.connect(p.scratchGain);
  const offset = span ? span.to - p.scratchCurrentTime : p.scratchCurrentTime;
  node.start(ctx.currentTime, Math.max(0, offset));
  p.scratchNode = node;
}

/** The position the pointer asks for; ignored outside a scratch or without a track buffer. */
export function scratchTo(p: ScratchDeck, time: number): void {
  if (!p.isScratching || !p.buffer) return;
  p.scratchTargetTime = Math.min(p.getDuration(), Math.max(0, finiteOr0(time)));
}

/** One frame of the scratch: the smoothed speed sets direction, rate and level; the position follows. */
export function scratchTick(p: ScratchDeck): void {
  p.scratchRaf = undefined;
  if (!p.isScratching) return;
  const now = p.clock();
  const dt = frameStep(now, p.lastScratchTick);
  p.lastScratchTick = now;
  const raw = (p.scratchTargetTime - p.lastTargetTime) / dt;
  p.lastTargetTime = p.scratchTargetTime;
  let velocity = SMOOTH_KEEP * p.scratchVelocity + (1 - SMOOTH_KEEP) * raw;
  if (Math.abs(velocity) < STILL) velocity = 0;
  p.scratchVelocity = velocity;

  const wanted = velocity >= 0 ? 1 : -1;
  if (wanted !== p.scratchDirection && Math.abs(velocity) > TURN) swapScratchNode(p, wanted);
  // A long backward run goes on in a window further back before it runs out of this one.
  else if (p.scratchDirection < 0 && p.reversed.leaving(p.scratchCurrentTime)) swapScratchNode(p, -1);

  const speed = Math.abs(velocity);
  const audioNow = p.context().currentTime;
  if (p.scratchGain) approach(p.scratchGain.gain, speed < STILL ? 0 : p.volume, audioNow, FOLLOW_TC);
  if (p.scratchNode) {
    approach(p.scratchNode.playbackRate, Math.min(MAX_RATE, Math.max(MIN_RATE, speed)), audioNow, FOLLOW_TC);
  }

  p.scratchCurrentTime = Math.min(p.getDuration(), Math.max(0, p.scratchTargetTime));
  p.events.onTimeUpdate?.(p.scratchCurrentTime);
  p.pausedAt = p.scratchCurrentTime;
  p.scratchRaf = p.requestFrame(p.scratchFrame);
}

/** Ends the scratch; a deck that was playing plays on at once from the scratch position. */
export function stopScratch(p: ScratchDeck): void {
  if (!p.isScratching) return;
  p.isScratching = false;
  if (p.scratchRaf !== undefined) p.cancelFrame(p.scratchRaf);
  p.scratchRaf = undefined;
  // The scratch sound falls away over a few milliseconds while the deck's own source comes in.
  release(p.scratchNode, p.scratchGain, p.context().currentTime, DECLICK, p.later);
  p.scratchNode = undefined;
  p.scratchGain = undefined;
  p.pausedAt = p.scratchCurrentTime;
  if (p.scratchWasPlaying) p.play(true);
}
