import { beforeEach, describe, expect, it, vi } from 'vitest';
import { decodeAudioSource } from '../audio/decode';
import { createPeakCache } from './peakCache';

vi.mock('../audio/decode', () => ({ decodeAudioSource: vi.fn() }));
const decode = vi.mocked(decodeAudioSource);

const sound = (samples: number[]) =>
  ({
    duration: samples.length / 4,
    getChannelData: () => Float32Array.from(samples),
  }) as unknown as AudioBuffer;

beforeEach(() => decode.mockReset());

describe('peak cache', () => {
  it('decodes a source once for concurrent callers, keeps only the buckets, and answers later from memory', async () => {
    decode.mockResolvedValue(sound([0.5, -0.25, 1, -1]));
    const cache = createPeakCache(2);
    const [a, b] = await Promise.all([cache.load('blob:a'), cache.load('blob:a')]);
    expect(a).toBe(b);
    expect(Array.from(a.peaks)).toEqual([0.5, 0.5, 1, 0.5]);
    expect(a.duration).toBe(1);
    expect(cache.cached('blob:a')).toBe(a);
    expect(await cache.load('blob:a')).toBe(a);
    expect(decode).toHaveBeenCalledTimes(1);
  });

  it('forgets a failed source, so the next call tries again', async () => {
    decode.mockRejectedValueOnce(new Error('Failed to decode audio data.'));
    const cache = createPeakCache(1);
    await expect(cache.load('/a.wav')).rejects.toThrow('Failed to decode audio data.');
    expect(cache.cached('/a.wav')).toBeUndefined();
    decode.mockResolvedValue(sound([0.1]));
    expect((await cache.load('/a.wav')).peaks[0]).toBeCloseTo(0.1);
    expect(decode).toHaveBeenCalledTimes(2);
  });
});
