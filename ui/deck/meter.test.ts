import { describe, expect, it } from 'vitest';
import {
  barAtRest,
  changedSegments,
  litSegments,
  peakSegment,
  rawLevels,
  restingBar,
  segmentBox,
  segmentColour,
  stepBar,
  type BarState,
} from './meter';

describe('meter levels', () => {
  it('reads the even bytes for the left bar and the odd ones for the right', () => {
    const bytes = Uint8Array.from({ length: 256 }, (_, i) => (i % 2 === 0 ? 128 + 16 : 128));
    const [left, right] = rawLevels(bytes);
    expect(left).toBeCloseTo(0.125 * 3.2);
    expect(right).toBe(0);
  });

  it('an RMS of 0.3125 or more gives 1; held, the shown level approaches 1 and lights all 36', () => {
    const full = Uint8Array.from({ length: 256 }, (_, i) => (i % 4 < 2 ? 255 : 0));
    expect(rawLevels(full)).toEqual([1, 1]);
    let bar = restingBar();
    for (let f = 0; f < 12; f++) bar = stepBar(bar, 1);
    expect(litSegments(bar.level)).toBe(36);
    expect(peakSegment(bar.peak)).toBe(35);
  });

  it('in silence the level falls ×0.55 a frame, the peak holds 40 frames and then falls 0.015 a frame', () => {
    let bar: BarState = { level: 0.5, peak: 0.5, hold: 0 };
    const peaks: number[] = [];
    for (let f = 1; f <= 42; f++) {
      bar = stepBar(bar, 0);
      peaks.push(bar.peak);
    }
    expect(bar.level).toBeCloseTo(0.5 * 0.55 ** 42);
    expect(peaks.slice(0, 40).every((p) => p === 0.5)).toBe(true);
    expect(peaks[40]).toBeCloseTo(0.485);
    expect(peaks[41]).toBeCloseTo(0.47);
    for (let f = 0; f < 40 && !barAtRest(bar); f++) bar = stepBar(bar, 0);
    expect(barAtRest(bar)).toBe(true);
    expect(bar.peak).toBeLessThanOrEqual(0.02);
  });

  it.each([
    [0.5, 18],
    [1 / 72 - 1e-9, 0],
    [1 / 72, 1],
    [2, 36],
  ])('a shown level of %s lights %s segments', (level, lit) => {
    expect(litSegments(level)).toBe(lit);
  });

  it.each([
    [0.5, 17],
    [1, 35],
    [0.021, 0],
    [0.02, -1],
    [0, -1],
  ])('a peak of %s marks segment %s', (peak, segment) => {
    expect(peakSegment(peak)).toBe(segment);
  });

  it('colours: 24 green, 7 yellow, 5 red, faint when unlit', () => {
    expect([23, 24, 30, 31].map((i) => segmentColour(i, true))).toEqual([
      '#22c55e',
      '#eab308',
      '#eab308',
      '#ef4444',
    ]);
    expect(segmentColour(35, false)).toBe('rgba(239, 68, 68, 0.15)');
    expect(segmentColour(0, false)).toBe('rgba(34, 197, 94, 0.15)');
    const lit = Array.from({ length: 36 }, (_, i) => segmentColour(i, true));
    expect(['#22c55e', '#eab308', '#ef4444'].map((c) => lit.filter((l) => l === c).length)).toEqual([
      24, 7, 5,
    ]);
  });

  it('stacks 36 segments from the bottom with 1 px gaps', () => {
    expect(segmentBox(0, 143)).toEqual({ top: 140, height: 3 });
    expect(segmentBox(1, 143)).toEqual({ top: 136, height: 3 });
    expect(segmentBox(35, 143)).toEqual({ top: 0, height: 3 });
  });

  it.each([
    ['a level rising lights the segments in between', { lit: 3, peak: 5 }, { lit: 6, peak: 5 }, [3, 4]],
    ['the peak falling moves its one segment', { lit: 0, peak: 9 }, { lit: 0, peak: 8 }, [8, 9]],
    ['the same reading changes nothing', { lit: 4, peak: 10 }, { lit: 4, peak: 10 }, []],
    ['a peak inside the lit part changes nothing there', { lit: 8, peak: 2 }, { lit: 8, peak: 5 }, []],
  ])('%s', (_, a, b, changed) => {
    expect(changedSegments(a, b)).toEqual(changed);
  });
});
