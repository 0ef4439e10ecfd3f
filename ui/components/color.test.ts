import { describe, expect, it } from 'vitest';
import { hexToRgb, keyLabel, parseChannel, rgbToHex } from './color';

const DEFAULT = { r: 59, g: 130, b: 246 };

describe('hexToRgb', () => {
  it.each([
    ['#3b82f6', DEFAULT],
    ['#3B82F6', DEFAULT],
    ['#000000', { r: 0, g: 0, b: 0 }],
    ['#FfA500', { r: 255, g: 165, b: 0 }],
    // Anything but "#" and six digits gives the default pad colour.
    ['#fff', DEFAULT],
    ['#3b82f6ff', DEFAULT],
    ['3b82f6', DEFAULT],
    ['', DEFAULT],
    ['#3b82f6\n', DEFAULT],
    [' #3b82f6', DEFAULT],
    ['#gg0000', DEFAULT],
    [undefined, DEFAULT],
    [null, DEFAULT],
    [0x3b82f6, DEFAULT],
  ])('%j', (hex, expected) => {
    expect(hexToRgb(hex as string)).toEqual(expected);
  });
});

describe('rgbToHex', () => {
  it.each([
    [DEFAULT, '#3B82F6'],
    [{ r: 0, g: 0, b: 0 }, '#000000'],
    [{ r: 255, g: 255, b: 255 }, '#FFFFFF'],
    [{ r: 300, g: -5, b: 16 }, '#FF0010'],
    [{ r: 1, g: 2, b: 15 }, '#01020F'],
    // Inputs the callers should never pass still give seven characters.
    [{ r: 59.6, g: 129.4, b: 245.5 }, '#3C81F6'],
    [{ r: NaN, g: Infinity, b: -Infinity }, '#00FF00'],
    [{ r: '12', g: undefined, b: null }, '#000000'],
    [{}, '#000000'],
    [undefined, '#000000'],
  ])('%j -> %s', (rgb, expected) => {
    expect(rgbToHex(rgb as never)).toBe(expected);
  });

  it('turns lower-case input into upper case on the way back', () => {
    expect(rgbToHex(hexToRgb('#abcdef'))).toBe('#ABCDEF');
  });
});

describe('parseChannel', () => {
  it.each([
    ['128', 128],
    ['300', 255],
    ['-4', 0],
    ['', 0],
    ['12.7', 12],
    ['7px', 7],
    ['x7', 0],
  ])('%j -> %s', (text, expected) => {
    expect(parseChannel(text)).toBe(expected);
  });
});

describe('keyLabel', () => {
  it.each([
    [' ', 'SPACE'],
    ['q', 'Q'],
    ['Q', 'Q'],
    ['1', '1'],
    [';', ';'],
    ['é', 'É'],
    ['Escape', 'Escape'],
    ['ArrowUp', 'ArrowUp'],
    ['F5', 'F5'],
    ['Enter', 'Enter'],
    ['', ''],
    ['😀', '😀'],
    [undefined, ''],
    [null, ''],
    [5, ''],
  ])('%j -> %j', (key, expected) => {
    expect(keyLabel(key as string)).toBe(expected);
  });
});
