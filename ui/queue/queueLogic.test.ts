import { describe, expect, it } from 'vitest';
import { moved, queueRowId, queueRowPosition } from './queueLogic';

describe('queue row ids', () => {
  it.each([
    [0, 'a'],
    [12, 'fs-1700000000000-3-k2j'],
    [7, 'user-1-x-'],
  ])('position %i of track %s comes back from its row id', (position, trackId) => {
    expect(queueRowPosition(queueRowId(position, trackId))).toBe(position);
  });

  it.each(['pl-item', 'queue--a', 'queue-x-a', ''])('%j names no position', (id) => {
    expect(queueRowPosition(id)).toBeNull();
  });

  it.each<[number | null, number | null, string[] | null]>([
    [0, 2, ['b', 'c', 'a']],
    [2, 0, ['c', 'a', 'b']],
    [null, 1, null],
    [0, 3, null],
    [-1, 0, null],
  ])('moves %s to %s', (from, to, after) => {
    expect(moved(['a', 'b', 'c'], from, to)).toEqual(after);
  });
});
