// The deck's moves of a source gain on the audio clock: hold, fade out, fade in, and the brake's fall.
import { holdNow } from '../engine/graph';

const MIN_FADE = 0.05;
const BRAKE_FALL_TC = 0.05;
const BRAKE_LEAD = 0.1;

/**
 * Holds a gain at the value it has now, so a following ramp starts here. cancelAndHoldAtTime adds no
 * event when the last one lies in the past (the next ramp would then start from that old event), so the
 * held value is set now as well. Without the method, or when it refuses, the gain is set to `fallback`.
 */
export function holdGain(param: AudioParam, now: number, fallback: number): void {
  try {
    if (typeof param.cancelAndHoldAtTime !== 'function') throw new Error('no cancelAndHoldAtTime');
    const value = param.value;
    param.cancelAndHoldAtTime(now);
    param.setValueAtTime(value, now);
  } catch {
    param.cancelScheduledValues(now);
    param.setValueAtTime(fallback, now);
  }
}

/** From its present value to silence, reached `seconds` from now (at least 0.05 s). */
export function fadeOutGain(param: AudioParam, now: number, seconds: number, fallback: number): void {
  holdGain(param, now, fallback);
  param.linearRampToValueAtTime(0, now + Math.max(MIN_FADE, seconds));
}

/** From silence to `level` over `seconds` (at least 0.05 s). */
export function fadeInGain(param: AudioParam, now: number, seconds: number, level: number): void {
  param.cancelScheduledValues(now);
  param.setValueAtTime(0, now);
  param.linearRampToValueAtTime(level, now + Math.max(MIN_FADE, seconds));
}

/** The level of a brake of `seconds`: held, then falling away just before the standstill. */
export function brakeGain(param: AudioParam, now: number, seconds: number): void {
  holdNow(param, now);
  param.setTargetAtTime(0, now + Math.max(0, seconds - BRAKE_LEAD), BRAKE_FALL_TC);
}

/** A stop, a jump or a swap of source fades over this long instead of stepping (a step is a click). */
export const DECLICK = 0.005;

/**
 * How far past the clock the page reads a declicked move is placed. WebKit renders in bursts, so the render
 * thread can be past `currentTime` by the time a move reaches it, and a 5 ms ramp from there would be partly
 * over before it is heard: a step.
 */
export const SCHEDULE_LEAD = 0.025;

/** When a declicked move begins: a little after the clock as the page reads it. */
export function soon(ctx: BaseAudioContext): number {
  return ctx.currentTime + SCHEDULE_LEAD;
}

/** From silence to `level` over the declick time from `at`: a source starting mid-signal. */
export function declickIn(param: AudioParam, at: number, level: number): void {
  param.cancelScheduledValues(at);
  param.setValueAtTime(0, at);
  param.linearRampToValueAtTime(level, at + DECLICK);
}
