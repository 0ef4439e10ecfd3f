import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  askedFamilies,
  FIRST_FACES,
  fitFontStacks,
  FONT_STACKS,
  fittedStacks,
  loadFirstFaces,
  stackCss,
  stackVar,
} from './fontStacks';

const root = () => document.createElement('div');

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the type stacks fitted to the installed fonts', () => {
  it.each([
    [
      'nothing installed: the served face and the generic names',
      [],
      {
        sans: 'Inter, system-ui, sans-serif',
        mono: 'ui-monospace, monospace',
        kbd: 'ui-monospace, monospace',
      },
    ],
    [
      'the CJK faces installed, spelled in another case',
      ['noto sans cjk jp', 'Noto Sans Mono CJK JP'],
      {
        sans: "Inter, system-ui, 'Noto Sans CJK JP', sans-serif",
        mono: "ui-monospace, 'Noto Sans Mono CJK JP', monospace",
        kbd: "ui-monospace, 'Noto Sans Mono CJK JP', monospace",
      },
    ],
    [
      'everything installed: each stack whole, in its order',
      askedFamilies(),
      { sans: stackCss(FONT_STACKS.sans), mono: stackCss(FONT_STACKS.mono), kbd: stackCss(FONT_STACKS.kbd) },
    ],
  ])('%s', (_, installed, expected) => {
    expect(fittedStacks(installed)).toEqual(expected);
  });

  it('asks about each named family once, never the served face or the generic names', () => {
    const asked = askedFamilies();
    expect(asked).toHaveLength(new Set(asked).size);
    expect(asked).toContain('SFMono-Regular');
    for (const kept of ['Inter', 'system-ui', 'ui-monospace', 'sans-serif', 'monospace'])
      expect(asked).not.toContain(kept);
  });

  it('gives the style sheets the whole stack until it is fitted', () => {
    expect(stackVar('sans')).toBe(
      "var(--font-sans, Inter, 'Geist', 'SF Pro Display', system-ui, 'Segoe UI', 'Roboto', 'Noto Sans CJK JP', sans-serif)",
    );
  });
});

describe('fitting at start-up', () => {
  it('sets each fitted stack on the root', async () => {
    const el = root();
    const installed = vi.fn(async () => ['Roboto']);
    await fitFontStacks(el, installed);
    expect(installed).toHaveBeenCalledWith(askedFamilies());
    expect(el.style.getPropertyValue('--font-sans')).toBe("Inter, system-ui, 'Roboto', sans-serif");
    expect(el.style.getPropertyValue('--font-kbd')).toBe('ui-monospace, monospace');
  });

  it.each([
    ['a failed answer', () => Promise.reject(new Error('no such command'))],
    ['no answer within the limit', () => new Promise<string[]>(() => undefined)],
  ])('keeps every stack whole on %s, and goes on', async (_, installed) => {
    vi.useFakeTimers();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const el = root();
    const fitted = fitFontStacks(el, installed, 1000);
    await vi.advanceTimersByTimeAsync(1000);
    await fitted;
    expect(el.style.length).toBe(0);
    expect(warn).toHaveBeenCalledTimes(1);
  });
});

describe("the first frame's faces", () => {
  it('are each loaded for Latin text before the first layout', async () => {
    const load = vi.fn(async () => []);
    await loadFirstFaces({ load });
    expect(load.mock.calls).toEqual(FIRST_FACES.map((face) => [face, 'Ha']));
    expect(FIRST_FACES).toContain('700 16px Inter');
  });

  it.each([
    ['a face that fails', () => Promise.reject(new Error('bad font'))],
    ['a load that never ends', () => new Promise<FontFace[]>(() => undefined)],
  ])('let the start go on past %s', async (_, load) => {
    vi.useFakeTimers();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const loaded = loadFirstFaces({ load }, 1000);
    await vi.advanceTimersByTimeAsync(1000);
    await loaded;
    expect(warn).toHaveBeenCalledTimes(1);
  });
});
