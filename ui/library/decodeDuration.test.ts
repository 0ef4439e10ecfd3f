import { describe, expect, it, vi } from 'vitest';
import { decodeDuration, type DecodeContext } from './decodeDuration';

// jsdom's Blob has no arrayBuffer; the function needs only that.
const bytes = { arrayBuffer: async () => new ArrayBuffer(4) } as Blob;

const context = (decode: () => Promise<AudioBuffer>) => {
  const close = vi.fn(async () => {});
  const ctx: DecodeContext = { decodeAudioData: decode as DecodeContext['decodeAudioData'], close };
  return { ctx, close };
};

describe('decodeDuration', () => {
  it.each([
    ['decodes', async () => ({ duration: 2.25 }) as AudioBuffer, 2.25],
    [
      'throws while decoding',
      async () => {
        throw new DOMException('bad data', 'EncodingError');
      },
      0,
    ],
  ])('closes its context when it %s', async (_name, decode, seconds) => {
    const { ctx, close } = context(decode);
    expect(await decodeDuration(bytes, () => ctx)).toBe(seconds);
    expect(close).toHaveBeenCalledOnce();
  });

  it('answers 0 when no context can be made', async () => {
    const make = () => {
      throw new Error('no Web Audio');
    };
    expect(await decodeDuration(bytes, make)).toBe(0);
  });
});
