import { describe, expect, it } from 'vitest';
import {
  autoLoopName,
  barsFromName,
  beatAtPosition,
  beatKnobPosition,
  beatLabel,
  loopLabel,
  plainDecimal,
  slotKeyText,
  stepLoopLength,
} from './toolText';

describe('deck tool texts', () => {
  it.each([
    [4, '4', 'Auto 4 Bars'],
    [0.5, '1/2', 'Auto 0.5 Bars'],
    [0.03125, '1/32', 'Auto 0.03125 Bars'],
    [0.75, '0.75', 'Auto 0.75 Bars'],
    [1.5e-7, '0.00000015', 'Auto 0.00000015 Bars'],
    [128, '128', 'Auto 128 Bars'],
  ])('%s bars read "%s" and name the loop "%s"', (bars, label, name) => {
    expect(loopLabel(bars)).toBe(label);
    expect(autoLoopName(bars)).toBe(name);
    expect(plainDecimal(bars)).toBe(name.slice(5, -5));
  });

  it.each([
    ['Auto 8 Bars', 8],
    ['Auto 0.25 Bars', 0.25],
    ['Auto x Bars', undefined],
    ['Auto 0 Bars', undefined],
    ['Auto 1.2.3 Bars', undefined],
    ['Loop 4', undefined],
    [42, undefined],
  ])('the name %o gives %s bars', (name, bars) => {
    expect(barsFromName(name)).toBe(bars);
  });

  it.each([
    [64, 1, 64],
    [0.03125, -1, 0.03125],
    [4, 1, 8],
    [4, -1, 2],
    [3, 1, 4], // 2 and 4 equally near: the first of them is the origin
    [100, -1, 32],
    [0.75, 1, 1], // 0.5 and 1 equally near
  ])('from %s bars a step of %s gives %s', (bars, by, expected) => {
    expect(stepLoopLength(bars, by as -1 | 1)).toBe(expected);
  });

  it.each([
    [0.5, 2 / 6, '1/2'],
    [4, 1, '4'],
    [0.125, 0, '1/8'],
    [3, 0, '3'],
  ])('an effect length of %s puts the Beat knob at %s and reads "%s"', (beat, position, label) => {
    expect(beatKnobPosition(beat)).toBeCloseTo(position, 9);
    expect(beatLabel(beat)).toBe(label);
  });

  it('reads every Beat knob step back as its length', () => {
    expect([0, 1, 2, 3, 4, 5, 6].map((i) => beatAtPosition(Math.round(i / 6 / (1 / 6)) * (1 / 6)))).toEqual([
      0.125, 0.25, 0.5, 0.75, 1, 2, 4,
    ]);
  });

  it.each([
    [' ', 'SP'],
    ['q', 'Q'],
    ['Escape', 'ESCAPE'],
    [undefined, ''],
  ])('a slot key %o shows as "%s"', (key, text) => {
    expect(slotKeyText(key)).toBe(text);
  });
});
