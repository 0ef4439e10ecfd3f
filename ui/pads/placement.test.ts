import { describe, expect, it } from 'vitest';
import { createBank, type Pad } from '../store/pads';
import { loadedPadPatch, placementPositions } from './placement';

function bankWithEmpty(empty: number[]): Pad[] {
  return createBank().map((pad, i) =>
    empty.includes(i)
      ? pad
      : { ...pad, source: loadedPadPatch({ name: 'x.wav', size: 1, type: '' }, 'u').source },
  );
}

describe('placementPositions', () => {
  it.each([
    ['three files on the area fill the empty pads in order', [0, 3, 8], 3, undefined, undefined, [0, 3, 8]],
    ['two files on a loaded pad 14 with nothing empty behind', [0, 3], 2, 14, undefined, [14, 15]],
    ['three files on the last pad replace each other there', [], 3, 15, undefined, [15, 15, 15]],
    ['a full bank starts at 0', [], 2, undefined, undefined, [0, 1]],
    ['the armed Load target wins over the first empty pad', [0, 1, 2], 2, undefined, 6, [6, 7]],
    ['a given position wins over the Load target', [0, 9], 2, 4, 6, [4, 9]],
    ['a position without a pad becomes the first empty', [5], 1, 40, undefined, [5]],
  ])('%s', (_name, empty, count, given, target, expected) => {
    expect(placementPositions(bankWithEmpty(empty), count, given, target)).toEqual(expected);
  });

  it('places nothing for no files', () => {
    expect(placementPositions(createBank(), 0)).toEqual([]);
  });
});

describe('loadedPadPatch', () => {
  it('names the source after the stem and rounds the size to kilobytes', () => {
    const now = new Date('2026-01-02T03:04:05.000Z');
    const patch = loadedPadPatch({ name: 'Fanfare.final.wav', size: 336_896, type: '' }, 'asset://a', now);
    expect(patch).toEqual({
      label: 'Fanfare.final',
      color: '#22D3EE',
      source: {
        kind: 'user',
        name: 'Fanfare.final',
        dataUrl: 'asset://a',
        duration: 0,
        size: '329 KB',
        date: '2026-01-02T03:04:05.000Z',
        badge: 'audio',
      },
    });
    expect(loadedPadPatch({ name: 'tiny.wav', size: 3, type: 'audio/wav' }, 'u').source).toMatchObject({
      size: '1 KB',
      badge: 'audio/wav',
    });
  });
});
