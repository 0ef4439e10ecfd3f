// The one animation-frame loop behind every moving readout of the sound (meters, progress, playheads).
// Each frame samples once for all readers; the loop runs only while someone reads and something sounds,
// so an idle page schedules no frames at all.

export interface ReadoutOptions<T> {
  /** What one frame reads; its answer is the snapshot every reader sees until the next frame. */
  sample: () => T;
  /** Whether another frame is needed after this one: something still sounds. */
  busy: () => boolean;
  requestFrame?: (callback: FrameRequestCallback) => number;
  cancelFrame?: (id: number) => void;
}

export interface ReadoutClock<T> {
  /** Adds a reader, told after each frame; answers its removal. Fit for useSyncExternalStore. */
  subscribe: (listener: () => void) => () => void;
  /** The sample of the latest frame (taken at once before the first one). */
  snapshot: () => T;
  /** Something began to sound: frames run again while anyone reads. */
  wake: () => void;
}

export function createReadoutClock<T>({
  sample,
  busy,
  requestFrame = (cb) => requestAnimationFrame(cb),
  cancelFrame = (id) => cancelAnimationFrame(id),
}: ReadoutOptions<T>): ReadoutClock<T> {
  const listeners = new Set<() => void>();
  let current: { value: T } | undefined;
  let frame = 0;

  const schedule = () => {
    if (frame === 0 && listeners.size > 0) frame = requestFrame(tick);
  };

  function tick() {
    frame = 0;
    current = { value: sample() };
    for (const listener of [...listeners]) listener();
    // The frame that finds everything silent is the last: it has shown the readers the quiet state.
    if (busy()) schedule();
  }

  return {
    subscribe(listener) {
      listeners.add(listener);
      // One frame at least, so a reader that comes after a silence never sees the sound of before.
      schedule();
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0 && frame !== 0) {
          cancelFrame(frame);
          frame = 0;
        }
      };
    },
    snapshot() {
      current ??= { value: sample() };
      return current.value;
    },
    wake: schedule,
  };
}
