import { describe, expect, it } from 'vitest';
import { numberText, stepDecimals } from './numberText';

describe('number field text', () => {
  it.each([
    [0.1, 1],
    [0.25, 2],
    [0.001, 3],
    [1e-7, 7],
    [1, 0],
    [10, 0],
    [1.5, 1],
    [undefined, 0],
    [0, 0],
    [Number.NaN, 0],
  ])('a step of %s has %i decimals', (step, decimals) => {
    expect(stepDecimals(step)).toBe(decimals);
  });

  it.each([
    [0.17562724014336917, 0.1, '0.2'],
    [0.04, 0.1, '0'],
    [-0.04, 0.1, '0'],
    [2, 0.1, '2'],
    [7.5, 0.1, '7.5'],
    [1.23456, 0.01, '1.23'],
    [1.005, 0.001, '1.005'],
    [128.6, 1, '129'],
    [128.6, undefined, '129'],
    [Number.NaN, 0.1, ''],
    [undefined, 0.1, ''],
  ])('%s at a step of %s reads "%s"', (value, step, text) => {
    expect(numberText(value, step)).toBe(text);
  });
});
