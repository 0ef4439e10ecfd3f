import { describe, expect, it } from 'vitest';
import { ARC_LENGTH, CIRCUMFERENCE, knobAngle, knobDragValue, rangeFraction } from './knobMath';

describe('knobDragValue', () => {
  const drag = (startVal: number, dy: number, min: number, max: number, step: number) =>
    knobDragValue({ startY: 400, startVal }, 400 - dy, min, max, step);

  it.each([
    // [start, pixels up, min, max, step, value]
    [0, 0, 0, 1, 0.01, 0],
    [0, 75, 0, 1, 0.01, 0.5],
    [0, 150, 0, 1, 0.01, 1],
    [0, 400, 0, 1, 0.01, 1],
    [0.5, -75, 0, 1, 0.01, 0],
    [0.5, -30, 0, 1, 0.01, 0.3],
    [0, 50, 0, 100, 0.01, 33.33],
    [0, 1, 0, 100, 0.01, 0.67],
    [40, -1, 0, 100, 0.01, 39.33],
    [0, 25, 0, 1, 1 / 6, 1 / 6],
    [0, 150, 0, 1, 1 / 6, 1],
    [0, 12, 0, 1, 1 / 6, 0], // 0.08 is under half a step
    [0, 13, 0, 1, 1 / 6, 1 / 6], // 0.0867 rounds up
    [1.5, 10, 0, 3, 0.1, 1.7000000000000002],
    [0, 50, 0, 5, 0.1, 1.7000000000000002],
    // An empty range or a step that is no grid never divides by zero.
    [3, 50, 3, 3, 0.1, 3],
    [0, 75, 0, 1, 0, 0.5],
    [0, 75, 0, 1, -1, 0.5],
  ])('from %s, %s px up in %s..%s step %s -> %s', (startVal, dy, min, max, step, expected) => {
    expect(drag(startVal, dy, min, max, step)).toBeCloseTo(expected, 10);
  });

  it('snaps to whole multiples of the step with nothing rounded further', () => {
    for (let dy = 0; dy <= 150; dy += 7) {
      const v = drag(0, dy, 0, 1, 1 / 6);
      expect(Number.isInteger(Math.round(v * 6)) && Math.abs(v * 6 - Math.round(v * 6)) < 1e-9).toBe(true);
    }
  });
});

describe('drawing arithmetic', () => {
  it.each([
    [0, 0, 1, 0, -135],
    [0.5, 0, 1, 0.5, 0],
    [1, 0, 1, 1, 135],
    [50, 0, 100, 0.5, 0],
    [-10, 0, 100, 0, -135],
    [110, 0, 100, 1, 135],
    [5, 5, 5, 0, -135],
    [NaN, 0, 1, 0, -135],
  ])('value %s in %s..%s: fraction %s, angle %s', (value, min, max, fraction, angle) => {
    expect(rangeFraction(value, min, max)).toBe(fraction);
    expect(knobAngle(rangeFraction(value, min, max))).toBe(angle);
  });

  it('draws exactly 270 degrees of the circle', () => {
    expect(CIRCUMFERENCE).toBeCloseTo(263.894, 3);
    expect(ARC_LENGTH).toBeCloseTo(197.92, 2);
  });
});
