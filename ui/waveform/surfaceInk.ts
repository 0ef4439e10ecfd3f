// The inks of the pads' and the audio editor's canvases: the surfaces they are drawn on, in the theme now on
// the root element, so every bar and line reads on its own box in dark and light mode.
import { hslToRgb, over, parseColour, type Rgb } from '../styles/contrast';
import { gradientAt, inkFor, rootColours, type Ink } from '../styles/ink';

const VARIABLES = [
  '--bg',
  '--bg-card',
  '--bg-elevated',
  '--bg-deeper',
  '--primary-deep',
  '--primary-highlight',
];
// The dark blue defaults, for drawings made without a page.
const DEFAULTS: Rgb[] = [
  hslToRgb(221, 47, 5),
  hslToRgb(221, 46, 14),
  hslToRgb(221, 46, 17),
  hslToRgb(221, 53, 5),
  hslToRgb(224, 76, 48),
  hslToRgb(199, 89, 60),
];
const BLACK: Rgb = [0, 0, 0];

function surfaces() {
  const [bg, card, elevated, deeper, deep, highlight] = rootColours(VARIABLES) ?? DEFAULTS;
  return { bg, card, elevated, deeper, deep, highlight };
}

export type PadSurface = 'loaded' | 'selected' | 'sounding';

// A pad's waveform runs from about a quarter to three quarters of the way down its gradient; its meter and
// progress line sit at its foot.
const WAVE_SPAN = [0.25, 0.5, 0.75];
const FOOT_SPAN = [0.85, 1];

/**
 * The ink of a pad cell's marks on the surface the pad shows (as the style sheet's pad surfaces): of its
 * waveform, or with `foot` of the meter and progress line at its foot.
 */
export function padInk(surface: PadSurface, foot = false): Ink {
  const { bg, card, elevated, deeper, deep } = surfaces();
  const stops =
    surface === 'loaded'
      ? [
          { at: 0, rgb: elevated },
          { at: 0.62, rgb: card },
          { at: 1, rgb: deeper },
        ]
      : [
          { at: 0, rgb: surface === 'sounding' ? deep : over(deep, 0.22, bg) },
          { at: 1, rgb: deeper },
        ];
  return inkFor((foot ? FOOT_SPAN : WAVE_SPAN).map((t) => gradientAt(stops, t)));
}

/** How dark the editor's waveform is shaded outside the region, and the overview outside its window. */
export const REGION_SHADE = 0.5;
export const WINDOW_SHADE = 0.6;
const WINDOW_TINT = 0.1;
const FADE_TINT = 0.15;

export interface EditorInks {
  /** The region, on the deepest background and under the fades' tint of the pad's colour. */
  region: Ink;
  /** The shaded parts outside the region. */
  outside: Ink;
  /** The overview inside the zoom window (tinted) and outside it (shaded). */
  inWindow: Ink;
  outWindow: Ink;
  /** The zoom window's tint as a canvas colour. */
  windowTint: string;
}

/** The inks of the audio editor's canvases for a pad of colour `padColour`. */
export function editorInks(padColour: string): EditorInks {
  const { deeper, highlight } = surfaces();
  const pad = parseColour(padColour)?.rgb ?? deeper;
  return {
    region: inkFor([deeper, over(pad, FADE_TINT, deeper)]),
    outside: inkFor([over(BLACK, REGION_SHADE, deeper)]),
    inWindow: inkFor([over(highlight, WINDOW_TINT, deeper)]),
    outWindow: inkFor([over(BLACK, WINDOW_SHADE, deeper)]),
    windowTint: `rgba(${highlight.join(', ')}, ${WINDOW_TINT})`,
  };
}
