import { describe, expect, it } from 'vitest';
import { readPieces, type PieceReader } from './filePieces';

/** A file of `length` bytes whose reads are logged, each answered only when `answer` is called. */
function slowFile(length: number, { endsAt = length } = {}) {
  const bytes = Uint8Array.from({ length }, (_, i) => i % 251);
  const log: string[] = [];
  const waiting: (() => void)[] = [];
  const reader: PieceReader = {
    size: () => Promise.resolve(length),
    range: (_path, offset, count) => {
      log.push(`read ${offset}+${count}`);
      return new Promise((resolve) =>
        waiting.push(() => resolve(bytes.slice(offset, Math.min(endsAt, offset + count)))),
      );
    },
  };
  const answer = async () => {
    for (let i = 0; i < 5 && waiting.length === 0; i++) await Promise.resolve();
    waiting.shift()?.();
    for (let i = 0; i < 5; i++) await Promise.resolve();
  };
  return { bytes, reader, log, answer, waiting };
}

describe('readPieces', () => {
  it('asks for one piece at a time and gives the page a turn between two', async () => {
    const f = slowFile(10);
    const pause = () => {
      f.log.push('pause');
      return Promise.resolve();
    };
    const read = readPieces(f.reader, '/a.wav', 0, 10, { pieceBytes: 4, pause });
    for (let i = 0; i < 3; i++) {
      await f.answer();
      // Never a second read while one is out.
      expect(f.waiting.length).toBeLessThanOrEqual(1);
    }
    expect(Array.from(await read)).toEqual(Array.from(f.bytes));
    expect(f.log).toEqual(['read 0+4', 'pause', 'read 4+4', 'pause', 'read 8+2']);
  });

  it('fills the buffer it is given and stops where the file ended early', async () => {
    const f = slowFile(10, { endsAt: 6 });
    const into = new Uint8Array(8);
    const read = readPieces(f.reader, '/a.wav', 2, 10, {
      pieceBytes: 3,
      into,
      pause: () => Promise.resolve(),
    });
    for (let i = 0; i < 2; i++) await f.answer();
    const got = await read;
    expect(Array.from(got)).toEqual([2, 3, 4, 5]);
    expect(Array.from(into.subarray(0, 4))).toEqual([2, 3, 4, 5]);
    expect(f.log).toEqual(['read 2+3', 'read 5+3']);
  });

  it('rejects with the error of a failed piece', async () => {
    const reader: PieceReader = {
      size: () => Promise.resolve(4),
      range: () => Promise.reject('failed to open /a.wav'),
    };
    await expect(readPieces(reader, '/a.wav', 0, 4)).rejects.toBe('failed to open /a.wav');
  });
});
