import { describe, expect, it } from 'vitest';
import { coverSpots, idHash, paletteIndex } from './cover';

describe('cover palette', () => {
  it.each([
    ['abc', 96_354, 2],
    ['track-1', 3_227_570_223, 7],
  ])('id %s hashes to %s, palette %s', (id, hash, palette) => {
    expect(idHash(id)).toBe(hash);
    expect(paletteIndex(id)).toBe(palette);
  });

  it('no track takes palette 0', () => {
    expect(paletteIndex(null)).toBe(0);
    expect(paletteIndex(undefined)).toBe(0);
  });

  it('places the six spots with radii 18, 31, 44, 25, 38, 19', () => {
    expect(coverSpots(64, 64).map((s) => s.r)).toEqual([18, 31, 44, 25, 38, 19]);
    expect(coverSpots(64, 64)[1]).toMatchObject({ x: 214 % 64, y: 278 % 64 });
  });
});
