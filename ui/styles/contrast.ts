// Colour contrast as the eye reads it (WCAG relative luminance), and the nearest colour of the same hue and
// saturation that reaches a ratio against given backgrounds. Pure, for the theme and the canvas drawings.

export type Rgb = readonly [number, number, number];

/** Text needs this ratio against what it stands on; marks (lines, icons, meter segments) the other. */
export const TEXT_CONTRAST = 4.5;
export const MARK_CONTRAST = 3;

function channel(c: number): number {
  const v = c / 255;
  return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
}

export function luminance([r, g, b]: Rgb): number {
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

export function contrastRatio(a: Rgb, b: Rgb): number {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

/** Hue in degrees, saturation and lightness in percent, to 0–255 channels. */
export function hslToRgb(h: number, s: number, l: number): Rgb {
  const sat = s / 100;
  const light = l / 100;
  const k = (n: number) => (n + h / 30) % 12;
  const a = sat * Math.min(light, 1 - light);
  const f = (n: number) => light - a * Math.max(-1, Math.min(k(n) - 3, 9 - k(n), 1));
  return [Math.round(f(0) * 255), Math.round(f(8) * 255), Math.round(f(4) * 255)];
}

/** 0–255 channels to hue, saturation and lightness (unrounded). */
export function rgbToHsl([r, g, b]: Rgb): [number, number, number] {
  const [x, y, z] = [r / 255, g / 255, b / 255];
  const max = Math.max(x, y, z);
  const min = Math.min(x, y, z);
  const l = (max + min) / 2;
  if (max === min) return [0, 0, l * 100];
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  let h = max === x ? (y - z) / d + (y < z ? 6 : 0) : max === y ? (z - x) / d + 2 : (x - y) / d + 4;
  h *= 60;
  return [h, s * 100, l * 100];
}

/** "H S% L%" (the style sheet's variable form) to its parts; null when it is not of that form. */
export function parseTriplet(text: string): [number, number, number] | null {
  const m = /^\s*(-?[\d.]+)\s+([\d.]+)%\s+([\d.]+)%\s*$/.exec(text);
  return m ? [Number(m[1]), Number(m[2]), Number(m[3])] : null;
}

/** "#rgb", "#rrggbb", "rgb(…)"/"rgba(…)" and "hsl(…)"/"hsla(…)" to channels and alpha; null otherwise. */
export function parseColour(text: string): { rgb: Rgb; alpha: number } | null {
  const t = text.trim();
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})([0-9a-f]{2})?$/i.exec(t);
  if (hex) {
    let d = hex[1];
    if (d.length === 3) d = [...d].map((c) => c + c).join('');
    const n = (i: number) => parseInt(d.slice(i, i + 2), 16);
    return { rgb: [n(0), n(2), n(4)], alpha: hex[2] ? parseInt(hex[2], 16) / 255 : 1 };
  }
  const fn = /^(rgba?|hsla?)\(([^)]*)\)$/i.exec(t);
  if (!fn) return null;
  const parts = fn[2].split(/[\s,/]+/).filter(Boolean);
  if (parts.length < 3) return null;
  const num = (p: string) => parseFloat(p);
  const alphaText = parts[3];
  const alpha = alphaText === undefined ? 1 : alphaText.endsWith('%') ? num(alphaText) / 100 : num(alphaText);
  if (fn[1].toLowerCase().startsWith('rgb')) {
    return { rgb: [num(parts[0]), num(parts[1]), num(parts[2])], alpha };
  }
  return { rgb: hslToRgb(num(parts[0]), num(parts[1]), num(parts[2])), alpha };
}

/** `top` at `alpha` laid over `under`. */
export function over(top: Rgb, alpha: number, under: Rgb): Rgb {
  return [0, 1, 2].map((i) => top[i] * alpha + under[i] * (1 - alpha)) as unknown as Rgb;
}

/** The lowest ratio of `colour` against any of `backgrounds`. */
export function worstContrast(colour: Rgb, backgrounds: readonly Rgb[]): number {
  return Math.min(...backgrounds.map((b) => contrastRatio(colour, b)));
}

/**
 * The lightness of the colour (hue h, saturation s, lightness l) nearest to l whose ratio against every
 * background reaches `target`: l itself when it does already, else moved away from the backgrounds
 * (lighter over dark ones, darker over light ones) one percent at a time.
 */
export function readableLightness(
  [h, s, l]: readonly [number, number, number],
  backgrounds: readonly Rgb[],
  target: number,
  alpha = 1,
): number {
  const ok = (lightness: number) => {
    const c = hslToRgb(h, s, lightness);
    return backgrounds.every((b) => contrastRatio(over(c, alpha, b), b) >= target);
  };
  if (ok(l)) return l;
  const dark = Math.max(...backgrounds.map(luminance)) < 0.18;
  const step = dark ? 1 : -1;
  for (let x = Math.round(l) + step; x >= 0 && x <= 100; x += step) if (ok(x)) return x;
  return dark ? 100 : 0;
}

/**
 * A colour text moved to the nearest lightness that reaches `target` against every background, as drawn
 * at `opacity` (a canvas shown faded).
 */
export function readableColour(
  css: string,
  backgrounds: readonly Rgb[],
  target: number,
  opacity = 1,
): string {
  const parsed = parseColour(css);
  if (!parsed) return css;
  const shown = backgrounds.map((b) => over(parsed.rgb, parsed.alpha * opacity, b));
  if (Math.min(...shown.map((c, i) => contrastRatio(c, backgrounds[i]))) >= target) return css;
  // A faint colour first grows stronger in its own shade; only a full one that still fails is moved.
  const reads = (alpha: number) =>
    backgrounds.every((b) => contrastRatio(over(parsed.rgb, alpha * opacity, b), b) >= target);
  for (let alpha = Math.ceil(parsed.alpha * 20) / 20; alpha < 1; alpha += 0.05) {
    if (reads(alpha))
      return `rgba(${parsed.rgb.map(Math.round).join(', ')}, ${Math.round(alpha * 100) / 100})`;
  }
  const [h, s, l] = rgbToHsl(parsed.rgb);
  const lightness = readableLightness([h, s, l], backgrounds, target, opacity);
  return `hsl(${Math.round(h)}, ${Math.round(s)}%, ${lightness}%)`;
}

const WHITE: Rgb = [255, 255, 255];
/** The dark ink for text on light fills: slate 900 of the dark scale, fixed. */
export const DARK_INK = '#0f172a';

/** White, or the dark ink where white does not read on a fill of that colour (a pad's or track's own). */
export function inkOn(fill: string): string {
  const parsed = parseColour(fill);
  if (!parsed) return '#ffffff';
  const dark = parseColour(DARK_INK)!.rgb;
  const white = contrastRatio(WHITE, parsed.rgb);
  return white >= TEXT_CONTRAST || white >= contrastRatio(dark, parsed.rgb) ? '#ffffff' : DARK_INK;
}
