// Small node moves shared by the deck: connections that may be gone, parameter approaches the platform
// may refuse, and sources that may have stopped already.
import { SCHEDULE_LEAD } from './gainMoves';

/** A released gain's fall: this many time constants in `seconds`, the source stopping at twice that. */
const RELEASE_CONSTANTS = 4;

/** Keeps a parameter's course up to `at` (a ramp under way ends there at its value then) and drops the rest. */
function holdFrom(param: AudioParam, at: number): void {
  if (typeof param.cancelAndHoldAtTime === 'function') param.cancelAndHoldAtTime(at);
  else param.cancelScheduledValues(at);
}

/** Removes a connection (or every output without `to`); one that does not exist is no error. */
export function disconnect(node: AudioNode | undefined, to?: AudioNode | AudioParam): void {
  if (!node) return;
  try {
    if (to === undefined) node.disconnect();
    else (node.disconnect as (to: AudioNode | AudioParam) => void).call(node, to);
  } catch {
    // Not connected.
  }
}

/** An exponential approach from `now`; a parameter that refuses the value keeps its course. */
export function approach(param: AudioParam, target: number, now: number, timeConstant: number): void {
  try {
    param.setTargetAtTime(target, now, timeConstant);
  } catch {
    // A non-finite target or a parameter that is gone.
  }
}

/** Stops a source without its end handler running; a source that has stopped already is no error. */
export function silence(source: AudioScheduledSourceNode | undefined): void {
  if (!source) return;
  source.onended = null;
  try {
    source.stop();
  } catch {
    // Never started or already stopped.
  }
}

/**
 * Lets a sounding source go without a click: a moment after `now` (`SCHEDULE_LEAD`) its gain falls away from
 * whatever level it has then, a fade under way included, over about `seconds`; then the source stops (its end
 * handler dropped) and the gain is disconnected by `later`.
 */
export function release(
  source: AudioBufferSourceNode | undefined,
  gain: GainNode | undefined,
  now: number,
  seconds: number,
  later: (run: () => void, ms: number) => void,
): void {
  const at = now + SCHEDULE_LEAD;
  if (source) source.onended = null;
  if (gain) {
    try {
      holdFrom(gain.gain, at);
      // A target needs no reading of the present value, which the page may see a burst late.
      gain.gain.setTargetAtTime(0, at, seconds / RELEASE_CONSTANTS);
    } catch {
      // A gain that refuses: the stop below still ends the sound.
    }
  }
  if (source) {
    try {
      source.stop(at + 2 * seconds);
    } catch {
      // Never started.
    }
  }
  if (gain) later(() => disconnect(gain), (SCHEDULE_LEAD + 2 * seconds) * 1000 + 50);
}
