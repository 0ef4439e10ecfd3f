import { describe, expect, it } from 'vitest';
import { padWaveformLayout, PAD_PEAK_BUCKETS } from './padWaveformLayout';
import type { WaveformData } from './peaks';
import { hueColour } from './waveStyle';

// Bucket b has the peak b / 4000 and no crossings, so a bar's height names the last bucket it covers.
const ramp: WaveformData = {
  peaks: Float32Array.from({ length: 2 * PAD_PEAK_BUCKETS }, (_, i) =>
    i % 2 ? 0 : i / 2 / PAD_PEAK_BUCKETS,
  ),
  duration: 10,
};
const lastBucket = (half: number, h: number) => Math.round((half / (0.45 * h)) * PAD_PEAK_BUCKETS);

describe('padWaveformLayout', () => {
  it('draws buckets 400 to 1,199 across the width for trims of 1 s to 3 s', () => {
    const layout = padWaveformLayout(ramp, { startOffset: 1, endOffset: 3 }, 800, 100)!;
    expect(layout.bars).toHaveLength(800);
    expect(lastBucket(layout.bars[0].half, 100)).toBe(400);
    expect(lastBucket(layout.bars[799].half, 100)).toBe(1199);
    expect(layout.bars[799].x).toBeCloseTo(799);
  });

  it.each([
    ['a fade-in of 0.5 s shades the first quarter', { fadeIn: 0.5 }, 50, undefined],
    ['a fade-out of 1 s shades the last half', { fadeOut: 1 }, undefined, 100],
    ['a fade as long as the region is not shaded', { fadeIn: 2, fadeOut: 3 }, undefined, undefined],
  ])('%s', (_what, fades, inX, outX) => {
    const layout = padWaveformLayout(ramp, { startOffset: 1, endOffset: 3, ...fades }, 200, 40)!;
    expect(layout.fadeInX).toBe(inX);
    expect(layout.fadeOutX).toBe(outX);
  });

  it('shapes bars by the fades, even when a fade is longer than the region', () => {
    const flat = { peaks: Float32Array.from({ length: 8000 }, (_, i) => (i % 2 ? 0 : 1)), duration: 4 };
    const { bars } = padWaveformLayout(flat, { fadeIn: 8 }, 100, 100)!;
    expect(bars[0].half).toBe(0);
    expect(bars[50].half).toBeCloseTo(45 * 0.25);
    const out = padWaveformLayout(flat, { fadeOut: 2 }, 100, 100)!.bars;
    expect(out[25].half).toBe(45);
    expect(out[75].half).toBeCloseTo(45 * 0.5);
  });

  it.each([
    ['a start beyond the end', { startOffset: 6, endOffset: 5 }],
    ['no duration', { startOffset: 0 }],
  ])('draws nothing for %s', (what, trim) => {
    const data = what === 'no duration' ? { ...ramp, duration: 0 } : ramp;
    expect(padWaveformLayout(data, trim, 100, 40)).toBeNull();
  });

  it('draws at most the region bucket count of bars, each at least 1 px wide', () => {
    const { bars } = padWaveformLayout(ramp, { startOffset: 0, endOffset: 0.05 }, 300, 40)!;
    expect(bars).toHaveLength(20);
    expect(bars[0].width).toBe(14.5);
  });
});

describe('bar colours', () => {
  it.each([
    ['serato', 0, true, 'hsl(0, 95%, 50%)'],
    ['spectral', 1, false, 'hsl(240, 50%, 45%)'],
    ['fire', 0.5, true, 'hsl(37, 100%, 52%)'],
    ['ice', 0.5, false, 'hsl(215, 90%, 35%)'],
  ])('%s at r %f (lit %s) is %s', (style, r, lit, colour) => {
    expect(hueColour(style, r, lit)).toBe(colour);
  });
});
