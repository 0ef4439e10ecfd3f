import { describe, expect, it } from 'vitest';
import { createReadoutClock } from './readout';

/** A clock over a fake frame source: `frame()` runs what is scheduled, `scheduled` counts what waits. */
function rig() {
  let sounding = 0;
  let samples = 0;
  let queue: FrameRequestCallback[] = [];
  const clock = createReadoutClock({
    sample: () => {
      samples++;
      return sounding;
    },
    busy: () => sounding > 0,
    requestFrame: (cb) => queue.push(cb),
    cancelFrame: (id) => {
      queue = queue.filter((_, i) => i !== id - 1);
    },
  });
  return {
    clock,
    setSounding: (n: number) => (sounding = n),
    frame: () => {
      const run = queue;
      queue = [];
      for (const cb of run) cb(0);
    },
    get scheduled() {
      return queue.length;
    },
    get samples() {
      return samples;
    },
  };
}

describe('readout clock', () => {
  it('samples once per frame for every reader and stops after the frame that finds silence', () => {
    const r = rig();
    const seen: number[][] = [[], [], []];
    seen.forEach((list, i) => r.clock.subscribe(() => list.push(r.clock.snapshot() + i * 10)));
    r.setSounding(2);
    r.clock.wake();
    expect(r.scheduled).toBe(1);
    r.frame();
    r.frame();
    expect(r.samples).toBe(2);
    r.setSounding(0);
    r.frame();
    expect(seen).toEqual([
      [2, 2, 0],
      [12, 12, 10],
      [22, 22, 20],
    ]);
    expect(r.scheduled).toBe(0);
    r.clock.wake();
    r.frame();
    expect(r.scheduled).toBe(0);
  });

  it('runs no frames for a sound nobody reads, and one for a reader that comes after it', () => {
    const r = rig();
    r.setSounding(1);
    r.clock.wake();
    expect(r.scheduled).toBe(0);
    r.setSounding(0);
    const off = r.clock.subscribe(() => undefined);
    expect(r.scheduled).toBe(1);
    r.frame();
    expect(r.scheduled).toBe(0);
    expect(r.clock.snapshot()).toBe(0);
    off();
  });

  it('cancels the waiting frame when the last reader goes', () => {
    const r = rig();
    r.setSounding(1);
    const a = r.clock.subscribe(() => undefined);
    const b = r.clock.subscribe(() => undefined);
    a();
    expect(r.scheduled).toBe(1);
    b();
    expect(r.scheduled).toBe(0);
  });
});
