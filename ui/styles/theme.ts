// Theme colours on the root element: built-in themes are classes of the style sheet, a custom colour is
// turned into a palette here and written as inline custom properties.
import { hslToRgb, over, parseTriplet, readableLightness, TEXT_CONTRAST, type Rgb } from './contrast';

export interface Hsl {
  h: number;
  s: number;
  l: number;
}

/** Variable name to "H S% L%" text, in the order the style sheet lists the palette. */
export type Palette = Record<string, string>;

export const PALETTE_VARIABLES = [
  '--primary',
  '--primary-secondary',
  '--primary-highlight',
  '--primary-deep',
  '--bg',
  '--bg-surface',
  '--bg-card',
  '--bg-elevated',
  '--bg-deeper',
  '--border',
  '--border-strong',
] as const;

export const THEME_CLASSES = ['theme-red', 'theme-green', 'theme-purple', 'theme-orange'] as const;
export const LIGHT_CLASS = 'mode-light';

const DEFAULT_CUSTOM_COLOR = '#3B82F6';
const HEX_COLOR = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i;

/** True for "#" (optional) followed by three or six hexadecimal digits. */
export function isHexColor(hex: unknown): hex is string {
  return typeof hex === 'string' && HEX_COLOR.test(hex);
}

/** Hue 0–360, saturation and lightness 0–100, each rounded; text that is no colour reads as the default blue. */
export function hexToHsl(hex: string): Hsl {
  let digits = (isHexColor(hex) ? hex : DEFAULT_CUSTOM_COLOR).replace(/^#/, '');
  if (digits.length === 3) digits = [...digits].map((c) => c + c).join('');
  const r = parseInt(digits.slice(0, 2), 16) / 255;
  const g = parseInt(digits.slice(2, 4), 16) / 255;
  const b = parseInt(digits.slice(4, 6), 16) / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  let h = 0;
  let s = 0;
  if (max !== min) {
    const d = max - min;
    s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
    else if (max === g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h /= 6;
  }
  return { h: Math.round(h * 360), s: Math.round(s * 100), l: Math.round(l * 100) };
}

const limit = (n: number) => Math.min(100, Math.max(0, n));
const hsl = (h: number, s: number, l: number) => `${h} ${s}% ${l}%`;

// Fixed saturation and lightness of the tinted backgrounds and borders, in palette order.
const BACKGROUNDS: ReadonlyArray<[string, number, number]> = [
  ['--bg', 47, 5],
  ['--bg-surface', 48, 11],
  ['--bg-card', 46, 14],
  ['--bg-elevated', 46, 17],
  ['--bg-deeper', 53, 5],
  ['--border', 38, 20],
  ['--border-strong', 41, 29],
];

/** The palette of one colour: four primary entries, plus backgrounds and borders unless `light`. */
export function buildThemeVariables(hex: string, light = false, monochrome = false): Palette {
  const { h, s, l } = hexToHsl(hex);
  const palette: Palette = {
    '--primary': hsl(h, s, l),
    '--primary-secondary': hsl(h, s, limit(l + 10)),
    '--primary-highlight': hsl((h + 15) % 360, s, limit(l + 10)),
    '--primary-deep': hsl(h, limit(s - 15), limit(l - 15)),
  };
  if (!light) {
    for (const [name, sat, lightness] of BACKGROUNDS) palette[name] = hsl(h, monochrome ? 0 : sat, lightness);
  }
  return palette;
}

/**
 * Accent colours made readable, derived from a palette: the primary family as text on the backgrounds
 * (`--primary-text` …; the colour itself where it reads already), and `--primary-fill`, the primary as the
 * fill under white text and icons. The style sheet holds them for the built-in themes.
 */
export const ACCENT_VARIABLES = [
  '--primary-text',
  '--primary-secondary-text',
  '--primary-highlight-text',
  '--primary-fill',
] as const;

/** Light mode's backgrounds, which no palette of a colour carries. */
export const LIGHT_ELEVATED = '0 0% 86%';

export function accentVariables(palette: Palette, light: boolean): Palette {
  const triplet = (name: string, fallback: string) => parseTriplet(palette[name] ?? fallback) ?? [0, 0, 50];
  const rgb = ([h, s, l]: [number, number, number]): Rgb => hslToRgb(h, s, l);
  const primary = triplet('--primary', '217 91% 60%');
  // Accent text stands on the raised surfaces, and on the primary's own tint of them.
  const elevated = rgb(triplet('--bg-elevated', light ? LIGHT_ELEVATED : '221 46% 17%'));
  const backgrounds = [elevated, over(rgb(primary), 0.2, elevated)];
  const text = (name: string): string => {
    const [h, s, l] = triplet(name, palette['--primary'] ?? '217 91% 60%');
    return hsl(h, s, readableLightness([h, s, l], backgrounds, TEXT_CONTRAST));
  };
  const [h, s, l] = primary;
  return {
    '--primary-text': text('--primary'),
    '--primary-secondary-text': text('--primary-secondary'),
    '--primary-highlight-text': text('--primary-highlight'),
    '--primary-fill': hsl(h, s, readableLightness([h, s, l], [[255, 255, 255]], TEXT_CONTRAST)),
  };
}

/** Recomputes the root element's theme classes and inline palette from the four theme settings. */
export function applyTheme(
  themeColor: string,
  customThemeColor: string,
  colorMode: string,
  monochromeBackgrounds: boolean,
): void {
  const root = document.documentElement;
  root.classList.remove(...THEME_CLASSES, LIGHT_CLASS);
  for (const name of [...PALETTE_VARIABLES, ...ACCENT_VARIABLES]) root.style.removeProperty(name);

  const light = colorMode === 'light';
  // A custom colour that is not a colour at all shows the blue defaults rather than invisible accents.
  if (themeColor === 'custom' && isHexColor(customThemeColor)) {
    const palette = buildThemeVariables(customThemeColor, light, monochromeBackgrounds);
    for (const [name, value] of Object.entries(palette)) root.style.setProperty(name, value);
    for (const [name, value] of Object.entries(accentVariables(palette, light)))
      root.style.setProperty(name, value);
  } else {
    // A name without a rule still gets its class (and shows blue); one that cannot be a class is skipped.
    if (
      typeof themeColor === 'string' &&
      /^[^\s]+$/.test(themeColor) &&
      themeColor !== 'blue' &&
      themeColor !== 'custom'
    ) {
      root.classList.add(`theme-${themeColor}`);
    }
    if (monochromeBackgrounds && !light) {
      for (const [name, value] of Object.entries(buildThemeVariables('#000000', false, true))) {
        if (name.startsWith('--bg') || name.startsWith('--border')) root.style.setProperty(name, value);
      }
    }
  }
  if (light) root.classList.add(LIGHT_CLASS);
}
