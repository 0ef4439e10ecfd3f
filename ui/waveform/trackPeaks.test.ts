import { describe, expect, it } from 'vitest';
import {
  computeOverviewPeaks,
  computeZoomPeaks,
  overviewColumn,
  shapeColumn,
  type DecodedAudio,
} from './trackPeaks';
import { waveformColor } from './waveStyle';

/** A fake decoded buffer over the given channels. */
export function fakeBuffer(data: number[][] | Float32Array[], sampleRate = 44100): DecodedAudio {
  const chans = data.map((c) => Float32Array.from(c));
  return {
    numberOfChannels: chans.length,
    length: chans[0].length,
    sampleRate,
    duration: chans[0].length / sampleRate,
    getChannelData: (c) => chans[c],
  };
}

const bucket = (p: Float32Array, b: number) => Array.from(p.subarray(3 * b, 3 * b + 3));
const noise = (frames: number) => {
  let seed = 7;
  return Array.from({ length: frames }, () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed / 0x7fffffff - 0.5;
  });
};

describe('track peaks', () => {
  it.each([
    ['overview', computeOverviewPeaks],
    ['zoomed', computeZoomPeaks],
  ])('%s: one channel equals two identical ones; silence gives (0, 0, 0)', (_, compute) => {
    const mono = noise(20_000);
    expect(compute(fakeBuffer([mono]))).toEqual(compute(fakeBuffer([mono, mono])));
    const silent = compute(fakeBuffer([new Array(20_000).fill(0), new Array(20_000).fill(0)]));
    expect(silent.every((v) => v === 0)).toBe(true);
  });

  it('mixes the two channels half and half', () => {
    // 300 Hz: three frames per bucket, mixed to 0.5, 0.5, -0.4.
    const p = computeZoomPeaks(
      fakeBuffer(
        [
          [1, 0.5, -1],
          [0, 0.5, 0.2],
        ],
        300,
      ),
    );
    expect(bucket(p, 0)).toEqual([0.5, expect.closeTo(-0.4), expect.closeTo(1 / 3)]);
  });

  it('overview of 100 frames: one frame per bucket, buckets 99 on repeat the last frame', () => {
    const frames = Array.from({ length: 100 }, (_, i) => (i + 1) / 200);
    const p = computeOverviewPeaks(fakeBuffer([frames]));
    expect(p.length).toBe(12_000);
    expect(bucket(p, 5)).toEqual([expect.closeTo(0.03), 0, 0]);
    for (const b of [99, 100, 2500, 3999]) expect(bucket(p, b)).toEqual([expect.closeTo(0.5), 0, 0]);
  });

  it('a bucket opening with a negative sample counts that crossing; rates are per nominal frame', () => {
    // 8000 frames: two per overview bucket.
    const frames = Array.from({ length: 8000 }, (_, i) => (i % 2 === 0 ? -0.5 : 0.5));
    expect(bucket(computeOverviewPeaks(fakeBuffer([frames])), 0)).toEqual([0.5, -0.5, 1]);
    const negative = computeOverviewPeaks(fakeBuffer([new Array(8000).fill(-0.25)]));
    expect(bucket(negative, 0)).toEqual([0, -0.25, 0.5]);
  });

  it('zoomed: 100 buckets a second of floor(rate / 100) frames; a short last bucket keeps the nominal divisor', () => {
    // 1000 Hz: 10 frames per bucket; 1.05 s gives 105 buckets, the last one of 5 frames.
    const p = computeZoomPeaks(fakeBuffer([new Array(1050).fill(-0.5)], 1000));
    expect(p.length).toBe(105 * 3);
    expect(bucket(p, 0)).toEqual([0, -0.5, expect.closeTo(0.1)]);
    expect(bucket(p, 104)).toEqual([0, -0.5, expect.closeTo(0.1)]);
    // Buckets the frames do not reach (a duration longer than the samples) hold zeros.
    const short = computeZoomPeaks({ ...fakeBuffer([new Array(1000).fill(0.25)], 1000), duration: 1.5 });
    expect(short.length).toBe(150 * 3);
    expect(bucket(short, 99)).toEqual([0.25, 0, 0]);
    expect(bucket(short, 100)).toEqual([0, 0, 0]);
    expect(bucket(short, 149)).toEqual([0, 0, 0]);
  });
});

describe('overview columns', () => {
  const peaks = Float32Array.from({ length: 4000 * 3 }, (_, i) => [0.5, -0.25, 0.1][i % 3] * (i < 6 ? 2 : 1));

  it('averages the buckets under a column; a column with none gives zeros', () => {
    // 8000 px: one bucket for every second column, even columns take none.
    expect(overviewColumn(peaks, 0, 8000)).toEqual({ max: 0, min: 0, rate: 0 });
    expect(overviewColumn(peaks, 1, 8000)).toEqual({ max: 1, min: -0.5, rate: expect.closeTo(0.2) });
    // 1000 px: four buckets a column, the first two of them doubled.
    expect(overviewColumn(peaks, 0, 1000)).toEqual({
      max: 0.75,
      min: -0.375,
      rate: expect.closeTo(0.15),
    });
  });

  it.each([
    [0, 0, 0, -0],
    [0.25, -0.25, 0.15, -0.15],
    [1, -1, 1, -1],
  ])('shapes max %s, min %s into top %s and bottom %s', (max, min, top, bottom) => {
    const shaped = shapeColumn(max, min);
    expect(shaped.top).toBeCloseTo(top);
    expect(shaped.bottom).toBeCloseTo(bottom);
  });
});

describe('waveformColor', () => {
  it.each([
    [0, 'serato', true, 'hsl(0, 95%, 50%)'],
    [0, 'spectral', false, 'hsl(0, 50%, 30%)'],
    [0.3, 'serato', true, 'hsl(240, 95%, 75%)'],
    [0.9, 'spectral', false, 'hsl(240, 50%, 45%)'],
    [0, 'fire', true, 'hsl(60, 100%, 40%)'],
    [0.3, 'ice', false, 'hsl(190, 90%, 50%)'],
    [0.15, 'anything', true, 'hsl(120, 95%, 62%)'],
  ])('rate %s in %s (played %s) is %s', (rate, style, played, colour) => {
    expect(waveformColor(rate, style, played)).toBe(colour);
  });
});
