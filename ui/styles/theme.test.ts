import fs from 'node:fs';
import path from 'node:path';
import { beforeEach, describe, expect, it } from 'vitest';
import {
  ACCENT_VARIABLES,
  accentVariables,
  applyTheme,
  buildThemeVariables,
  hexToHsl,
  LIGHT_ELEVATED,
  PALETTE_VARIABLES,
} from './theme';
import { contrastRatio, hslToRgb, parseTriplet, TEXT_CONTRAST, worstContrast } from './contrast';

const root = document.documentElement;
const inline = () =>
  Object.fromEntries(PALETTE_VARIABLES.map((n) => [n, root.style.getPropertyValue(n)]).filter(([, v]) => v));
const classes = () => [...root.classList].sort();

describe('hexToHsl', () => {
  it.each([
    ['#3B82F6', { h: 217, s: 91, l: 60 }],
    ['3b82f6', { h: 217, s: 91, l: 60 }],
    ['#f80', { h: 32, s: 100, l: 50 }],
    ['#ff8800', { h: 32, s: 100, l: 50 }],
    ['#ffffff', { h: 0, s: 0, l: 100 }],
    ['#000000', { h: 0, s: 0, l: 0 }],
    ['#fe0102', { h: 360, s: 99, l: 50 }],
    ['#00ff00', { h: 120, s: 100, l: 50 }],
    ['#0000ff', { h: 240, s: 100, l: 50 }],
  ])('%s', (hex, expected) => {
    expect(hexToHsl(hex)).toEqual(expected);
  });

  it.each(['', '#', 'blue', '#12345', '#1234567', '#ggg', '##fff', undefined, null, 42])(
    'reads %j as the default blue instead of failing',
    (bad) => {
      expect(hexToHsl(bad as string)).toEqual({ h: 217, s: 91, l: 60 });
    },
  );
});

describe('buildThemeVariables', () => {
  const bgs = (h: number, mono = false) =>
    [
      [47, 5],
      [48, 11],
      [46, 14],
      [46, 17],
      [53, 5],
      [38, 20],
      [41, 29],
    ].map(([s, l]) => `${h} ${mono ? 0 : s}% ${l}%`);

  it.each([
    ['#3B82F6', false, false, ['217 91% 60%', '217 91% 70%', '232 91% 70%', '217 76% 45%', ...bgs(217)]],
    ['#3B82F6', true, false, ['217 91% 60%', '217 91% 70%', '232 91% 70%', '217 76% 45%']],
    ['#3B82F6', false, true, ['217 91% 60%', '217 91% 70%', '232 91% 70%', '217 76% 45%', ...bgs(217, true)]],
    ['#f80', false, false, ['32 100% 50%', '32 100% 60%', '47 100% 60%', '32 85% 35%', ...bgs(32)]],
    ['#ff8800', false, false, ['32 100% 50%', '32 100% 60%', '47 100% 60%', '32 85% 35%', ...bgs(32)]],
    ['#ffffff', false, false, ['0 0% 100%', '0 0% 100%', '15 0% 100%', '0 0% 85%', ...bgs(0)]],
    ['#000000', false, false, ['0 0% 0%', '0 0% 10%', '15 0% 10%', '0 0% 0%', ...bgs(0)]],
    ['#fe0102', false, false, ['360 99% 50%', '360 99% 60%', '15 99% 60%', '360 84% 35%', ...bgs(360)]],
  ])('%s light=%s monochrome=%s', (hex, light, mono, values) => {
    const palette = buildThemeVariables(hex, light, mono);
    expect(Object.keys(palette)).toEqual(PALETTE_VARIABLES.slice(0, values.length));
    expect(Object.values(palette)).toEqual(values);
  });
});

describe('applyTheme', () => {
  beforeEach(() => {
    root.className = '';
    root.removeAttribute('style');
  });

  const greys = {
    '--bg': '0 0% 5%',
    '--bg-surface': '0 0% 11%',
    '--bg-card': '0 0% 14%',
    '--bg-elevated': '0 0% 17%',
    '--bg-deeper': '0 0% 5%',
    '--border': '0 0% 20%',
    '--border-strong': '0 0% 29%',
  };
  const custom = buildThemeVariables('#ff8800');

  it.each([
    ['blue', '#3B82F6', 'dark', false, [], {}],
    ['red', '#3B82F6', 'dark', false, ['theme-red'], {}],
    ['orange', '', 'dark', false, ['theme-orange'], {}],
    ['green', '#3B82F6', 'dark', true, ['theme-green'], greys],
    ['blue', '#3B82F6', 'dark', true, [], greys],
    ['purple', '#3B82F6', 'light', false, ['mode-light', 'theme-purple'], {}],
    ['red', '#3B82F6', 'light', true, ['mode-light', 'theme-red'], {}],
    ['custom', '#ff8800', 'dark', false, [], custom],
    ['custom', '#ff8800', 'dark', true, [], buildThemeVariables('#ff8800', false, true)],
    ['custom', '#ff8800', 'light', true, ['mode-light'], buildThemeVariables('#ff8800', true)],
    ['custom', '', 'dark', false, [], {}],
    ['custom', '', 'dark', true, [], greys],
    ['custom', 'not a colour', 'dark', false, [], {}],
    ['custom', '#12', 'light', false, ['mode-light'], {}],
    ['teal', '#3B82F6', 'dark', false, ['theme-teal'], {}],
    ['red', '#3B82F6', 'sepia', false, ['theme-red'], {}],
    ['', '#3B82F6', 'dark', false, [], {}],
    ['dark red', '#3B82F6', 'dark', false, [], {}],
  ])('%j %j %j mono=%s', (theme, color, mode, mono, expectedClasses, expectedInline) => {
    applyTheme(theme, color, mode, mono);
    expect(classes()).toEqual(expectedClasses);
    expect(inline()).toEqual(expectedInline);
  });

  it('starts every call from a clean root element', () => {
    applyTheme('custom', '#ff8800', 'dark', false);
    applyTheme('red', '#ff8800', 'light', false);
    expect(classes()).toEqual(['mode-light', 'theme-red']);
    expect(inline()).toEqual({});
    applyTheme('blue', '', 'dark', false);
    expect(classes()).toEqual([]);
  });

  it('leaves classes and properties that are not the theme alone', () => {
    root.classList.add('keep');
    root.style.setProperty('--other', '1');
    applyTheme('green', '', 'light', false);
    expect(root.classList.contains('keep')).toBe(true);
    expect(root.style.getPropertyValue('--other')).toBe('1');
  });
});

// The built-in themes live in the style sheet; read its variable rules back and check every value.
describe('built-in theme rules of the style sheet', () => {
  const css = fs.readFileSync(path.join(__dirname, 'index.css'), 'utf8');
  const declared = (selector: string) => {
    const body = css.match(new RegExp(`\\n  ${selector.replaceAll('.', '\\.')} \\{([^}]*)\\}`));
    if (!body) throw new Error(`no rule ${selector}`);
    return Object.fromEntries([...body[1].matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2]]));
  };
  // The palette and text scale of a rule; the derived accents are checked on their own below.
  const DERIVED = new Set<string>([
    ...ACCENT_VARIABLES,
    '--danger-text',
    '--warning-text',
    '--success-text',
    '--cyan-accent-text',
  ]);
  const rule = (selector: string) =>
    Object.fromEntries(Object.entries(declared(selector)).filter(([name]) => !DERIVED.has(name)));
  const tinted = (h: number, p: string[]) => ({
    '--primary': p[0],
    '--primary-secondary': p[1],
    '--primary-highlight': p[2],
    '--primary-deep': p[3],
    '--bg': `${h} 47% 5%`,
    '--bg-surface': `${h} 48% 11%`,
    '--bg-card': `${h} 46% 14%`,
    '--bg-elevated': `${h} 46% 17%`,
    '--bg-deeper': `${h} 53% 5%`,
    '--border': `${h} 38% 20%`,
    '--border-strong': `${h} 41% 29%`,
  });

  it.each([
    ['.theme-red', tinted(0, ['0 84% 60%', '0 93% 68%', '14 89% 60%', '0 74% 42%'])],
    ['.theme-green', tinted(142, ['142 71% 45%', '142 76% 55%', '160 84% 45%', '142 72% 29%'])],
    ['.theme-purple', tinted(271, ['271 91% 65%', '271 97% 75%', '290 89% 65%', '271 76% 50%'])],
    ['.theme-orange', tinted(25, ['25 95% 53%', '25 97% 63%', '40 95% 53%', '25 80% 40%'])],
  ])('%s', (selector, expected) => {
    expect(rule(selector)).toEqual(expected);
  });

  const slateDark = [
    '210 40% 98%',
    '210 40% 96%',
    '214 32% 91%',
    '213 27% 84%',
    '215 16% 65%',
    '215 16% 64%',
  ].concat(['215 19% 35%', '215 28% 22%', '215 28% 17%', '222 47% 11%', '222 47% 5%']);
  const shades = [50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950];
  const slate = (values: string[]) => Object.fromEntries(shades.map((s, i) => [`--slate-${s}`, values[i]]));

  it(':root holds the blue dark defaults', () => {
    expect(rule(':root')).toEqual({
      '--primary': '217 91% 60%',
      '--primary-secondary': '213 97% 68%',
      '--primary-highlight': '199 89% 60%',
      '--primary-deep': '224 76% 48%',
      '--bg': '221 47% 5%',
      '--bg-surface': '221 48% 11%',
      '--bg-card': '221 46% 14%',
      '--bg-elevated': '221 46% 17%',
      '--bg-deeper': '221 53% 5%',
      '--border': '218 38% 20%',
      '--border-strong': '221 41% 29%',
      ...slate(slateDark),
      '--white': '0 0% 100%',
      '--black': '0 0% 0%',
    });
  });

  it('.mode-light greys the backgrounds and mirrors the slate scale', () => {
    expect(rule('.mode-light')).toEqual({
      '--bg': '0 0% 98%',
      '--bg-surface': '0 0% 94%',
      '--bg-card': '0 0% 90%',
      '--bg-elevated': '0 0% 86%',
      '--bg-deeper': '0 0% 100%',
      '--border': '0 0% 80%',
      '--border-strong': '0 0% 70%',
      // Mirrored, but for 500: the middle grey reads on neither end, so each mode has its own.
      ...slate([...slateDark].reverse().map((v, i) => (i === 5 ? '215 16% 39%' : v))),
    });
  });

  const THEMES = ['blue', 'red', 'green', 'purple', 'orange'];
  const darkRule = (theme: string) => (theme === 'blue' ? ':root' : `.theme-${theme}`);
  const lightRule = (theme: string) => (theme === 'blue' ? '.mode-light' : `.theme-${theme}.mode-light`);
  const accents = (selector: string) =>
    Object.fromEntries(
      Object.entries(declared(selector)).filter(([name]) =>
        (ACCENT_VARIABLES as readonly string[]).includes(name),
      ),
    );

  it.each(THEMES)('the accents of %s are those derived from its palette, dark and light', (theme) => {
    const dark = { ...declared(':root'), ...declared(darkRule(theme)) };
    expect(accents(darkRule(theme))).toEqual(accentVariables(dark, false));
    const { ['--primary-fill']: fill, ...lightAccents } = accentVariables(
      { ...dark, ...declared('.mode-light') },
      true,
    );
    // The fill under white text does not depend on the mode.
    expect(fill).toBe(accentVariables(dark, false)['--primary-fill']);
    expect(accents(lightRule(theme))).toEqual(lightAccents);
  });

  const colour = (triplet: string) => hslToRgb(...parseTriplet(triplet)!);
  it.each(THEMES.flatMap((t) => [[t, 'dark'] as const, [t, 'light'] as const]))(
    'in %s %s every text colour reads on every background',
    (theme, mode) => {
      const vars = {
        ...declared(':root'),
        ...declared(darkRule(theme)),
        ...(mode === 'light' ? { ...declared('.mode-light'), ...declared(lightRule(theme)) } : {}),
      };
      const backgrounds = ['--bg', '--bg-surface', '--bg-card', '--bg-elevated', '--bg-deeper'].map((n) =>
        colour(vars[n]),
      );
      const texts = [100, 200, 300, 400, 500].map((shade) => `--slate-${shade}`);
      texts.push('--primary-text', '--danger-text', '--warning-text', '--success-text', '--cyan-accent-text');
      for (const text of texts) {
        expect(worstContrast(colour(vars[text]), backgrounds), text).toBeGreaterThanOrEqual(TEXT_CONTRAST);
      }
      expect(contrastRatio([255, 255, 255], colour(vars['--primary-fill']))).toBeGreaterThanOrEqual(
        TEXT_CONTRAST,
      );
    },
  );

  it('orders the variable rules so later ones win', () => {
    const order = [
      ':root {',
      '.theme-red {',
      '.theme-green {',
      '.theme-purple {',
      '.theme-orange {',
      '.mode-light {',
    ];
    const at = order.map((s) => css.indexOf(s));
    expect(at.every((v, i) => v > 0 && (i === 0 || v > at[i - 1]))).toBe(true);
  });
});

describe('accents of a custom colour', () => {
  const value = (name: string) => parseTriplet(root.style.getPropertyValue(name))!;
  it.each([
    ['#ffff00', 'dark'],
    ['#ffff00', 'light'],
    ['#1e1b4b', 'dark'],
    ['#3B82F6', 'light'],
    ['#ffffff', 'light'],
  ])('%s in %s mode: accent text reads on the raised surfaces, white reads on the fill', (hex, mode) => {
    applyTheme('custom', hex, mode, false);
    const elevated = hslToRgb(
      ...parseTriplet(mode === 'light' ? LIGHT_ELEVATED : root.style.getPropertyValue('--bg-elevated'))!,
    );
    for (const name of ['--primary-text', '--primary-secondary-text', '--primary-highlight-text']) {
      expect(contrastRatio(hslToRgb(...value(name)), elevated), name).toBeGreaterThanOrEqual(TEXT_CONTRAST);
    }
    expect(contrastRatio([255, 255, 255], hslToRgb(...value('--primary-fill')))).toBeGreaterThanOrEqual(
      TEXT_CONTRAST,
    );
    applyTheme('red', '', 'dark', false);
    expect(ACCENT_VARIABLES.map((n) => root.style.getPropertyValue(n))).toEqual(['', '', '', '']);
  });
});
