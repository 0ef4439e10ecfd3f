// Colour channels of the pad editor's colour fields, and the display text of a bound key.

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

const DEFAULT_DIGITS = '3B82F6';
const SIX_DIGITS = /^#([0-9a-f]{6})$/i;

/** "#rrggbb" to channels; any other text gives the default pad colour 59, 130, 246. */
export function hexToRgb(hex: string): Rgb {
  const match = typeof hex === 'string' ? SIX_DIGITS.exec(hex) : null;
  const digits = match ? match[1] : DEFAULT_DIGITS;
  return {
    r: parseInt(digits.slice(0, 2), 16),
    g: parseInt(digits.slice(2, 4), 16),
    b: parseInt(digits.slice(4, 6), 16),
  };
}

// Always two hexadecimal digits: out-of-range channels are limited, fractions rounded, non-numbers read as 0.
function channelHex(value: unknown): string {
  const n = typeof value === 'number' && !Number.isNaN(value) ? value : 0;
  const limited = Math.round(Math.min(255, Math.max(0, n)));
  return limited.toString(16).padStart(2, '0');
}

/** Channels to "#RRGGBB" (upper case), each limited to 0–255. */
export function rgbToHex(rgb: Rgb): string {
  const { r, g, b } = rgb ?? ({} as Partial<Rgb>);
  return `#${channelHex(r)}${channelHex(g)}${channelHex(b)}`.toUpperCase();
}

/** A channel field's text to a channel: its leading whole number, 0 without one, limited to 0–255. */
export function parseChannel(text: string): number {
  const n = parseInt(String(text), 10);
  return Number.isNaN(n) ? 0 : Math.min(255, Math.max(0, n));
}

/** Display text of a key name: "SPACE" for the space bar, one character in upper case, longer names as they are. */
export function keyLabel(key: string): string {
  if (typeof key !== 'string') return '';
  if (key === ' ') return 'SPACE';
  return [...key].length === 1 ? key.toUpperCase() : key;
}
