import { describe, expect, it } from 'vitest';
import { litSegments, soundingIds, stepped, voiceLevel } from './voices';

const entry = (padId: string | 0, level = 0, progress = 0) => ({ padId, level, progress });

describe('voice keys', () => {
  it('finds the sounding pads of one bank and leaves the preview and other banks out', () => {
    const levels = [
      entry('0-13'),
      entry('1-2'),
      entry('editor-preview'),
      entry(0),
      entry('0-x'),
      entry('0-4'),
    ];
    expect([...soundingIds(levels, 0)].sort()).toEqual([13, 4].sort());
    expect([...soundingIds(levels, 1)]).toEqual([2]);
  });

  it('takes the largest level and progress of a key', () => {
    const levels = [entry('0-1', 0.2, 0.9), entry('0-1', 0.6, 0.1), entry('0-2', 1, 1)];
    expect(voiceLevel(levels, '0-1')).toEqual({ level: 0.6, progress: 0.9 });
  });
});

describe('cell meter', () => {
  it.each([
    [0, 0],
    [0.25, 8],
    [0.4, 13],
    [0.41, 14],
  ])('a level of %f lights %i segments', (level, lit) => {
    expect(litSegments(level)).toBe(lit);
  });
});

describe('progress marks', () => {
  it.each([
    [0.5004, 230, 115 / 230],
    [0.4979, 230, 0.5],
    [0.4955, 460, 228 / 460],
    [0.12345, 0, 0.12345],
  ])('%f across %i device pixels shows at %f', (progress, steps, shown) => {
    expect(stepped(progress, steps)).toBeCloseTo(shown, 12);
  });
});
