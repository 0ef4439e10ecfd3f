import { describe, expect, it } from 'vitest';
import { overviewLoopSpan } from './overviewDraw';

describe('overviewLoopSpan', () => {
  // 100 s over 1000 px.
  it.each([
    ['inside', 20, 30, { x1: 200, x2: 300 }],
    ['from before the start: drawn from 0', -5, 10, { x1: 0, x2: 100 }],
    ['past the end: cut at the end', 90, 120, { x1: 900, x2: 1000 }],
    ['end before start', 30, 20, null],
    ['end at start', 20, 20, null],
    ['non-finite start', NaN, 20, null],
    ['non-finite end', 10, Infinity, null],
    ['text edges', '1' as unknown as number, 'x' as unknown as number, null],
  ])('%s', (_, start, end, span) => {
    expect(overviewLoopSpan({ start, end }, 100, 1000)).toEqual(span);
  });
});
