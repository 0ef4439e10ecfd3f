import { describe, expect, it } from 'vitest';
import { createFrameBudget } from './frameBudget';

const painted = (frames: number[]) => {
  const budget = createFrameBudget();
  return frames.map((t) => budget.due(t));
};
const every = (ms: number, n: number) => Array.from({ length: n }, (_, i) => 1000 + i * ms);

describe('deck frame budget', () => {
  it.each([
    ['60 Hz: every other frame', every(1000 / 60, 6), [true, false, true, false, true, false]],
    ['35 frames a second: every frame', every(1000 / 35, 4), [true, true, true, true]],
    ['50 frames a second: every other frame', every(20, 4), [true, false, true, false]],
  ])('%s', (_, frames, expected) => {
    expect(painted(frames)).toEqual(expected);
  });

  it('answers every reader of one frame alike, and a clock that went back paints at once', () => {
    const budget = createFrameBudget();
    expect([budget.due(1000), budget.due(1001), budget.due(1016.7), budget.due(1017)]).toEqual([
      true,
      true,
      false,
      false,
    ]);
    expect(budget.due(500)).toBe(true);
  });
});
