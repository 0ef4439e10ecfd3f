import { describe, expect, it, vi } from 'vitest';
import { afterFirstPaint, type PaintClock } from './firstPaint';

function fakeClock(hidden = false) {
  let painted: (() => void) | undefined;
  let late: (() => void) | undefined;
  const clock: PaintClock = {
    hidden: () => hidden,
    onPaint: (run) => void (painted = run),
    after: (_, run) => void (late = run),
  };
  return { clock, paint: () => painted?.(), timeUp: () => late?.() };
}

describe('work deferred until the first paint', () => {
  it('waits for the paint, and runs once though the time limit passes after it', () => {
    const { clock, paint, timeUp } = fakeClock();
    const work = vi.fn();
    afterFirstPaint(work, clock);
    expect(work).not.toHaveBeenCalled();
    paint();
    timeUp();
    expect(work).toHaveBeenCalledTimes(1);
  });

  it('runs at the time limit when no paint comes', () => {
    const { clock, timeUp } = fakeClock();
    const work = vi.fn();
    afterFirstPaint(work, clock);
    timeUp();
    expect(work).toHaveBeenCalledTimes(1);
  });

  it('runs at once in a hidden window, which paints nothing', () => {
    const { clock } = fakeClock(true);
    const work = vi.fn();
    afterFirstPaint(work, clock);
    expect(work).toHaveBeenCalledTimes(1);
  });
});
