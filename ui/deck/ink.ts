// The deck's waveform boxes and the ink of their canvas drawings.
import { hslToRgb, type Rgb } from '../styles/contrast';
import { inkFor, makeInk, rootColours, type Ink } from '../styles/ink';

export type { Ink };

// The waveform boxes run from the surface colour to the deepest one; both ends count.
const BOX_VARIABLES = ['--bg-surface', '--bg-deeper'];
const DARK_BOX: Rgb[] = [hslToRgb(221, 48, 11), hslToRgb(221, 53, 5)];

/** The ink of the dark default box, for drawings made without a page. */
export const DEFAULT_INK = makeInk(DARK_BOX);

/** The ink for the theme now on the root element, for a canvas shown at `opacity`. */
export function deckInk(opacity = 1): Ink {
  const boxes = rootColours(BOX_VARIABLES);
  return boxes ? inkFor(boxes, opacity) : DEFAULT_INK;
}
