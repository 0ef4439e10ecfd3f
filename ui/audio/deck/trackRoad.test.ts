import { describe, expect, it, vi } from 'vitest';
import { PIECE_BYTES, type PieceReader } from '../filePieces';
import { MIN_HEAD_SECONDS } from './headPrefix';
import { openTrackRoad, type RoadDeps } from './trackRoad';
import { fakeTrackBuffer } from '../../testing/testAudio';

/** A 16-bit stereo 44.1 kHz WAV of `seconds`, every sample byte its index. */
function wav(seconds: number): Uint8Array {
  const data = seconds * 44100 * 4;
  const out = new Uint8Array(44 + data);
  const v = new DataView(out.buffer);
  out.set([82, 73, 70, 70], 0);
  v.setUint32(4, 36 + data, true);
  out.set([87, 65, 86, 69, 102, 109, 116, 32], 8);
  v.setUint32(16, 16, true);
  v.setUint16(20, 1, true);
  v.setUint16(22, 2, true);
  v.setUint32(24, 44100, true);
  v.setUint32(28, 44100 * 4, true);
  v.setUint16(32, 4, true);
  v.setUint16(34, 16, true);
  out.set([100, 97, 116, 97], 36);
  v.setUint32(40, data, true);
  return out;
}

function deps(file: Uint8Array) {
  const reads: [number, number][] = [];
  const pieces: PieceReader = {
    size: async () => file.length,
    range: async (_path, offset, length) => {
      reads.push([offset, length]);
      return file.slice(offset, offset + length);
    },
  };
  const decoded: ArrayBuffer[] = [];
  const d: RoadDeps = {
    pieces,
    decode: vi.fn(async (bytes: ArrayBuffer) => {
      decoded.push(bytes);
      return fakeTrackBuffer(bytes.byteLength / 176400, 1000);
    }),
    fetchWhole: vi.fn(async () => new ArrayBuffer(8)),
    native: (url) => url.startsWith('/'),
  };
  return { d, reads, decoded };
}

describe('the road of a track into sound', () => {
  it('decodes a head first, then the whole file read in pieces after it, every byte read once', async () => {
    const file = wav(40);
    const { d, reads, decoded } = deps(file);
    const road = openTrackRoad('/music/long.wav', 0, d);
    const head = (await road.head)!;
    expect(head.duration).toBe(40);
    expect(head.buffer.duration).toBeCloseTo(MIN_HEAD_SECONDS, 0);
    await road.whole;
    expect(decoded).toHaveLength(2);
    const whole = new Uint8Array(decoded[1]);
    expect(whole.length).toBe(file.length);
    expect(whole.findIndex((b, i) => b !== file[i])).toBe(-1);
    // Ranges in order, none read twice, none over a piece.
    let next = 0;
    for (const [offset, length] of [...reads].sort((a, b) => a[0] - b[0])) {
      expect(offset).toBe(next);
      expect(length).toBeLessThanOrEqual(PIECE_BYTES);
      next = offset + length;
    }
    expect(next).toBe(file.length);
  });

  it('reads nothing past the head until the head is decoded', async () => {
    const file = wav(40);
    const { d, reads } = deps(file);
    let release: (b: AudioBuffer) => void = () => {};
    d.decode = vi
      .fn()
      .mockReturnValueOnce(new Promise<AudioBuffer>((resolve) => (release = resolve)))
      .mockResolvedValue(fakeTrackBuffer(40, 1000));
    const road = openTrackRoad('/music/long.wav', 0, d);
    await vi.waitFor(() => expect(d.decode).toHaveBeenCalledTimes(1));
    const headEnd = Math.max(...reads.map(([offset, length]) => offset + length));
    // A turn of the task loop: a read of the rest would have begun in it.
    await new Promise((r) => setTimeout(r, 0));
    expect(Math.max(...reads.map(([offset, length]) => offset + length))).toBe(headEnd);
    release(fakeTrackBuffer(MIN_HEAD_SECONDS, 1000));
    expect((await road.whole).duration).toBe(40);
    expect(Math.max(...reads.map(([offset, length]) => offset + length))).toBe(file.length);
  });

  it('takes the whole-file road alone where the head is refused, and fetches what is no plain path', async () => {
    const { d } = deps(wav(40));
    d.decode = vi
      .fn()
      .mockRejectedValueOnce(new Error('Failed to decode audio data.'))
      .mockResolvedValue(fakeTrackBuffer(40, 1000));
    const road = openTrackRoad('/music/long.wav', 0, d);
    expect(await road.head).toBeNull();
    expect((await road.whole).duration).toBe(40);

    const fetched = openTrackRoad('blob:halvix://localhost/1', 0, d);
    expect(await fetched.head).toBeNull();
    await fetched.whole;
    expect(d.fetchWhole).toHaveBeenCalledWith('blob:halvix://localhost/1');
  });

  it('rejects the whole with the read error, unchanged', async () => {
    const { d } = deps(wav(1));
    d.pieces.size = () => Promise.reject('No such file or directory (os error 2)');
    const road = openTrackRoad('/gone.wav', 0, d);
    expect(await road.head).toBeNull();
    await expect(road.whole).rejects.toBe('No such file or directory (os error 2)');
  });
});
