// Colours of canvas drawings made to read on the box they are drawn in: white lines turn dark on a light
// box, and every mark is moved to the nearest lightness that reaches its contrast.
import {
  DARK_INK,
  MARK_CONTRAST,
  hslToRgb,
  luminance,
  parseTriplet,
  readableColour,
  type Rgb,
} from './contrast';

export interface Ink {
  light: boolean;
  /** `css` as drawn on the box: itself where it reaches `target` (3:1 unless given), else moved. */
  mark(css: string, target?: number): string;
  /** White over a dark box, the dark ink over a light one, at `alpha`. */
  line(alpha: number): string;
  /** The playhead's colour. */
  head: string;
}

/** `opacity`: how faded the canvas is shown. */
export function makeInk(backgrounds: readonly Rgb[], opacity = 1): Ink {
  const light = Math.max(...backgrounds.map(luminance)) >= 0.18;
  // By target, then colour: a look-up makes no key string, as marks are asked for per bar and frame.
  const memo = new Map<number, Map<string, string>>();
  const lines = new Map<number, string>();
  return {
    light,
    head: light ? DARK_INK : '#ffffff',
    line(alpha) {
      let css = lines.get(alpha);
      if (css === undefined) {
        css = light ? `rgba(15, 23, 42, ${alpha})` : `rgba(255, 255, 255, ${alpha})`;
        lines.set(alpha, css);
      }
      return css;
    },
    mark(css, target = MARK_CONTRAST) {
      let byColour = memo.get(target);
      if (!byColour) memo.set(target, (byColour = new Map()));
      let out = byColour.get(css);
      if (out === undefined) {
        out = readableColour(css, backgrounds, target, opacity);
        byColour.set(css, out);
      }
      return out;
    },
  };
}

const inks = new Map<string, Ink>();

/** The ink for these backgrounds, made once per set of colours (a theme's boxes), so its marks are kept. */
export function inkFor(backgrounds: readonly Rgb[], opacity = 1): Ink {
  const key = `${backgrounds.map((b) => b.join(',')).join('|')}|${opacity}`;
  let ink = inks.get(key);
  if (!ink) {
    ink = makeInk(backgrounds, opacity);
    inks.set(key, ink);
  }
  return ink;
}

/** The root element's colour variables now, as channels; null when one is not set as "H S% L%". */
export function rootColours(names: readonly string[]): Rgb[] | null {
  const style = getComputedStyle(document.documentElement);
  const triplets = names.map((name) => parseTriplet(style.getPropertyValue(name)));
  if (triplets.some((t) => t === null)) return null;
  return triplets.map((t) => hslToRgb(...t!));
}

/** The colour `at` (0–1) of the way down a gradient of evenly or explicitly placed stops. */
export function gradientAt(stops: readonly { at: number; rgb: Rgb }[], at: number): Rgb {
  const after = stops.findIndex((s) => s.at >= at);
  if (after <= 0) return stops[after === 0 ? 0 : stops.length - 1].rgb;
  const [a, b] = [stops[after - 1], stops[after]];
  const f = (at - a.at) / (b.at - a.at);
  return [0, 1, 2].map((i) => a.rgb[i] + (b.rgb[i] - a.rgb[i]) * f) as unknown as Rgb;
}
