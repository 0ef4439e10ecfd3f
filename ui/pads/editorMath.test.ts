import { describe, expect, it } from 'vitest';
import {
  editorMeter,
  handlePatch,
  handlePercent,
  overviewTime,
  pointerTime,
  regionOf,
  scrollWindow,
  zoomGrip,
  type HandleTarget,
} from './editorMath';

const region = regionOf({ startOffset: 2, endOffset: 6, fadeIn: 0, fadeOut: 0 }, 10);

describe('handle drags', () => {
  it.each<[HandleTarget, number, object]>([
    ['start', 3, { startOffset: 3 }],
    ['start', 9, { startOffset: 5.99 }],
    ['start', -1, { startOffset: 0 }],
    ['end', 1, { endOffset: 2.01 }],
    ['end', 12, { endOffset: 10 }],
    ['fadeIn', 3, { fadeIn: 1 }],
    ['fadeIn', 9, { fadeIn: 4 }],
    ['fadeIn', 1, { fadeIn: 0 }],
    ['fadeOut', 5, { fadeOut: 1 }],
    ['fadeOut', 0, { fadeOut: 4 }],
  ])('%s to %f s sends %j', (target, tau, patch) => {
    const got = handlePatch(target, tau, region);
    const [[key, value]] = Object.entries(patch);
    expect(Object.keys(got)).toEqual([key]);
    expect((got as Record<string, number>)[key]).toBeCloseTo(value as number, 10);
  });

  it('reads an absent end offset as the end of the file', () => {
    expect(regionOf({ startOffset: 1 }, 8)).toEqual({ D: 8, S: 1, E: 8, Fi: 0, Fo: 0 });
    expect(handlePatch('end', 20, regionOf({}, 8))).toEqual({ endOffset: 8 });
  });
});

describe('pointer positions', () => {
  it.each([
    [0, 2],
    [50, 3],
    [100, 4],
    [-30, 2],
    [130, 4],
  ])('x %i of 100 px over the window 2–4 s is %f s', (x, t) => {
    expect(pointerTime(x, 100, 2, 4)).toBe(t);
  });

  it.each([
    [3, 50],
    [1, -10],
    [5, 110],
  ])('a handle at %f s over 2–4 s sits at %f %%', (t, p) => {
    expect(handlePercent(t, 2, 4)).toBe(p);
  });

  it('the overview maps the whole width onto the file', () => {
    expect(overviewTime(25, 100, 8)).toBe(2);
    expect(overviewTime(200, 100, 8)).toBe(8);
  });
});

describe('zoom window', () => {
  const w = { zs: 2, ze: 4 };
  it.each([
    ['a scroll moves the window', 10, 30, { zs: 4, ze: 6 }],
    ['a scroll past the start pins it there', 50, 0, { zs: 0, ze: 2 }],
    ['a scroll past the end pins it there', 0, 100, { zs: 8, ze: 10 }],
  ])('%s, keeping its length', (_what, pressX, x, expected) => {
    expect(scrollWindow(pressX, x, 100, 10, 2, w)).toEqual(expected);
  });

  it.each([
    ['zoomLeft', 3, { zs: 3, ze: 4 }],
    ['zoomLeft', 3.99, { zs: 3.9, ze: 4 }],
    ['zoomLeft', -1, { zs: 0, ze: 4 }],
    ['zoomRight', 2.01, { zs: 2, ze: 2.1 }],
    ['zoomRight', 11, { zs: 2, ze: 10 }],
  ] as const)('%s to %f s gives %j', (grip, tau, expected) => {
    const got = zoomGrip(grip, tau, 10, w);
    expect(got.zs).toBeCloseTo(expected.zs, 10);
    expect(got.ze).toBeCloseTo(expected.ze, 10);
  });
});

describe('preview meter', () => {
  it.each([
    [0, 0, 1, 1],
    [1, 0, 16, 16],
    [0.5, 0, 8, 8],
    [1, -0.5, 16, 8],
    [1, 1, 1, 16],
  ])('level %f at pan %f lights %i left and %i right', (level, pan, left, right) => {
    expect(editorMeter(level, pan)).toEqual({ left, right });
  });
});
