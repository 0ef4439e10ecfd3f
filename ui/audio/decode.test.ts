import { afterEach, describe, expect, it, vi } from 'vitest';

// A context whose decoder answers as `decode` says.
function stubContext(decode: () => Promise<unknown>) {
  vi.stubGlobal(
    'AudioContext',
    class {
      state = 'running';
      decodeAudioData = decode;
    },
  );
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("a track's decoding", () => {
  it('is given up past its bound when the decoder never answers', async () => {
    vi.useFakeTimers();
    stubContext(() => new Promise(() => {}));
    const { decodeTrackBytes, DECODE_TIMED_OUT } = await import('./decode');
    const decoding = decodeTrackBytes(new ArrayBuffer(16), 5000);
    const failed = expect(decoding).rejects.toThrow(DECODE_TIMED_OUT);
    await vi.advanceTimersByTimeAsync(5000);
    await failed;
  });

  it('says the file cannot be decoded when the decoder refuses it, or it is empty', async () => {
    stubContext(() => Promise.reject(new DOMException('bad', 'EncodingError')));
    const { decodeTrackBytes, DECODE_FAILED } = await import('./decode');
    await expect(decodeTrackBytes(new ArrayBuffer(16))).rejects.toThrow(DECODE_FAILED);
    await expect(decodeTrackBytes(new ArrayBuffer(0))).rejects.toThrow(DECODE_FAILED);
  });
});
