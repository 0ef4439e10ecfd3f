import { describe, expect, it } from 'vitest';
import { reversedCopy } from './reverse';
import { FakeContext } from '../../testing/testAudio';

describe('reversedCopy', () => {
  it('turns every channel round across slices, with a turn of the page between them', async () => {
    const ctx = new FakeContext();
    const length = 5 * 2 ** 18 + 3;
    const buffer = ctx.createBuffer(2, length, 44100);
    buffer.getChannelData(0).forEach((_, i, a) => (a[i] = i));
    buffer.getChannelData(1).forEach((_, i, a) => (a[i] = -i));
    let pauses = 0;
    const copy = await reversedCopy(
      ctx as unknown as BaseAudioContext,
      buffer as unknown as AudioBuffer,
      () => {
        pauses++;
        return Promise.resolve();
      },
    );
    expect(pauses).toBeGreaterThan(0);
    for (const [c, sign] of [
      [0, 1],
      [1, -1],
    ]) {
      const out = copy.getChannelData(c);
      expect(out.length).toBe(length);
      const wrong = out.findIndex((v, i) => v !== sign * (length - 1 - i));
      expect(wrong).toBe(-1);
    }
    // The original is left as it was.
    expect(buffer.getChannelData(0)[0]).toBe(0);
  });
});
