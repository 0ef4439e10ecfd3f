import { describe, expect, it } from 'vitest';
import {
  contrastRatio,
  DARK_INK,
  inkOn,
  MARK_CONTRAST,
  over,
  parseColour,
  readableColour,
  type Rgb,
} from './contrast';
import { makeInk } from './ink';

const WHITE: Rgb = [255, 255, 255];
const DARK: Rgb = [6, 10, 20];

describe('contrast', () => {
  it('gives the known ratios: black on white 21, a colour on itself 1', () => {
    expect(contrastRatio([0, 0, 0], WHITE)).toBeCloseTo(21, 5);
    expect(contrastRatio([59, 130, 246], [59, 130, 246])).toBe(1);
    expect(contrastRatio([59, 130, 246], WHITE)).toBeCloseTo(3.68, 1);
  });

  it.each([
    ['#fff', [255, 255, 255], 1],
    ['#22d3ee88', [34, 211, 238], 136 / 255],
    ['rgba(255, 255, 255, 0.1)', [255, 255, 255], 0.1],
    ['hsl(0, 95%, 50%)', [249, 6, 6], 1],
    ['hsl(217 91% 60% / 0.35)', [59, 131, 246], 0.35],
  ] as const)('parses %s', (text, rgb, alpha) => {
    const parsed = parseColour(text)!;
    parsed.rgb.forEach((v, i) => expect(v).toBeCloseTo(rgb[i], -0.5));
    expect(parsed.alpha).toBeCloseTo(alpha, 3);
  });

  it('keeps a colour that reads already and moves one that does not, away from the background', () => {
    expect(readableColour('#ef4444', [DARK], MARK_CONTRAST)).toBe('#ef4444');
    // Yellow on white reaches 3:1 only much darker; white on white turns grey.
    for (const colour of ['hsl(60, 95%, 62%)', '#ffffff', 'rgba(255, 255, 255, 0.1)']) {
      const moved = parseColour(readableColour(colour, [WHITE], MARK_CONTRAST))!;
      expect(contrastRatio(moved.rgb, WHITE)).toBeGreaterThanOrEqual(MARK_CONTRAST);
      expect(moved.alpha).toBe(1);
    }
    // A faint line on a dark box keeps its white and only grows stronger.
    const faint = parseColour(readableColour('rgba(255, 255, 255, 0.1)', [DARK], MARK_CONTRAST))!;
    expect(faint.rgb).toEqual([255, 255, 255]);
    expect(faint.alpha).toBeLessThan(0.5);
    expect(contrastRatio(over(faint.rgb, faint.alpha, DARK), DARK)).toBeGreaterThanOrEqual(MARK_CONTRAST);
  });

  it('inks white text on dark fills and dark text on light ones', () => {
    expect(inkOn('#1e3a8a')).toBe('#ffffff');
    expect(inkOn('#22D3EE')).toBe(DARK_INK);
    expect(inkOn('#EAB308')).toBe(DARK_INK);
    expect(inkOn('#B91C1C')).toBe('#ffffff');
    // White reads at 3.8 on this red, the dark ink better.
    expect(inkOn('#EF4444')).toBe(DARK_INK);
  });
});

describe('deck ink', () => {
  it('draws the playhead and lines white on a dark box and dark on a light one', () => {
    const dark = makeInk([[27, 35, 51], DARK]);
    const light = makeInk([[240, 240, 240], WHITE]);
    expect([dark.light, dark.head, dark.line(0.4)]).toEqual([false, '#ffffff', 'rgba(255, 255, 255, 0.4)']);
    expect([light.light, light.head, light.line(0.4)]).toEqual([true, DARK_INK, 'rgba(15, 23, 42, 0.4)']);
    const cue = parseColour(light.mark('#22D3EE'))!.rgb;
    expect(contrastRatio(cue, WHITE)).toBeGreaterThanOrEqual(MARK_CONTRAST);
    expect(dark.mark('#22D3EE')).toBe('#22D3EE');
  });
});
