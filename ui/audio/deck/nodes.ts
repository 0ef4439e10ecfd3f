// Small node moves shared by the deck: connections that may be gone, parameter approaches the platform
// may refuse, and sources that may have stopped already.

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
