import { describe, expect, it } from 'vitest';
import { quantizeTime } from './quantize';

describe('quantizeTime', () => {
  it.each([
    [10.34, true, { bpm: 120, gridOffset: 0.1 }, 10.1],
    [10.36, true, { bpm: 120, gridOffset: 0.1 }, 10.6],
    [0, true, { bpm: 120, gridOffset: 0.3 }, 0],
    [0.05, true, { bpm: 120, gridOffset: 0.3 }, 0.3],
    [12.34, true, { bpm: 120 }, 12.5],
    [12.34, true, { bpm: 120, gridOffset: 'x' }, 12.5],
    [12.34, false, { bpm: 120, gridOffset: 0 }, 12.34],
    [12.34, true, { bpm: 0 }, 12.34],
    [12.34, true, { bpm: -120 }, 12.34],
    [12.34, true, { bpm: '120' }, 12.34],
    [12.34, true, { bpm: NaN }, 12.34],
    [12.34, true, {}, 12.34],
    [12.34, true, null, 12.34],
  ])('%s with quantise %s on %o gives %s', (time, enabled, track, expected) => {
    expect(quantizeTime(time, enabled, track)).toBeCloseTo(expected, 9);
  });
});
