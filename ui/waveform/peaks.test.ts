import { describe, expect, it } from 'vitest';
import { reducePeaks } from './peaks';

const pairs = (f: Float32Array) => Array.from({ length: f.length / 2 }, (_, i) => [f[2 * i], f[2 * i + 1]]);

describe('reducePeaks', () => {
  it.each([
    [
      'peaks are absolute',
      [0.5, -0.9, 0.2, 0.1],
      2,
      [
        [0.9, 0.5],
        [0.2, 0],
      ],
    ],
    [
      'a bucket opening negative counts one crossing at its start',
      [-0.1, -0.2, 0.3, 0.4],
      2,
      [
        [0.2, 0.5],
        [0.4, 0],
      ],
    ],
    ['zero counts as positive', [0, -1, 0, -1], 1, [[1, 0.75]]],
    [
      'the tail past whole buckets is left out',
      [0.1, 0.2, 0.3, 0.4, 0.99],
      2,
      [
        [0.2, 0],
        [0.4, 0],
      ],
    ],
    [
      'fewer samples than buckets give zeros',
      [1, -1],
      4,
      [
        [0, 0],
        [0, 0],
        [0, 0],
        [0, 0],
      ],
    ],
  ])('%s', (_what, samples, buckets, expected) => {
    const got = pairs(reducePeaks(Float32Array.from(samples), buckets));
    expect(got.map(([p, r]) => [Math.round(p * 1000) / 1000, r])).toEqual(expected);
  });

  it('makes 4,000 pairs from a long sound', () => {
    const sine = Float32Array.from({ length: 44100 }, (_, i) => Math.sin((2 * Math.PI * 441 * i) / 44100));
    const data = reducePeaks(sine, 4000);
    expect(data).toHaveLength(8000);
    expect(Math.max(...pairs(data).map(([p]) => p))).toBeGreaterThan(0.99);
  });
});
