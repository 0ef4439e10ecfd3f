// Bar colours of the waveform styles, shared by the pad waveform and the audio editor. A "lit" bar is a
// sounding pad's, or one inside the editor's region; the rest are drawn dimmed.

export const REKORDBOX_LAYERS = [
  { rgb: '0, 80, 255', height: () => 1 },
  { rgb: '255, 140, 0', height: (r: number) => 0.25 + 0.6 * r },
  { rgb: '255, 255, 255', height: (r: number) => 0.05 + 0.7 * r * r },
] as const;

/** The crossing rate as the colour scale reads it: 0.3 crossings per sample and above is the top. */
export const rateScale = (rate: number) => Math.min(1, Math.max(0, rate) / 0.3);

// Colours are asked for per bar and frame: each is made once, so drawing makes no strings.
const LAYER_COLOURS = REKORDBOX_LAYERS.map(({ rgb }) => ({ lit: `rgb(${rgb})`, dim: `rgba(${rgb}, 0.3)` }));

export function rekordboxColour(layer: number, lit: boolean): string {
  const colours = LAYER_COLOURS[layer];
  return lit ? colours.lit : colours.dim;
}

const hsls = new Map<number, string>();
/** `hsl(h, s%, l%)` of whole numbers, made once for each. */
function hsl(h: number, s: number, l: number): string {
  const key = (h * 1000 + s) * 1000 + l;
  let css = hsls.get(key);
  if (css === undefined) {
    css = `hsl(${h}, ${s}%, ${l}%)`;
    hsls.set(key, css);
  }
  return css;
}

/** Colour of one bar in "fire", "ice" and every other style except "solid" and "rekordbox". */
export function hueColour(style: string, r: number, lit: boolean): string {
  const f = Math.floor;
  if (style === 'fire') return hsl(f(15 + 45 * (1 - r)), 100, f(lit ? 40 + 25 * r : 20 + 15 * r));
  if (style === 'ice') return hsl(f(190 + 50 * (1 - r)), 90, f(lit ? 40 + 50 * r : 20 + 30 * r));
  return hsl(f(240 * r), lit ? 95 : 50, f(lit ? 50 + 25 * r : 30 + 15 * r));
}

const asIs = (css: string) => css;

/**
 * Draws one bar mirrored about `mid` (or rising from `mid` when `rising`), `half` its height above the line,
 * in the style's colours, each passed through `mark` (the ink that makes it read on its box). `solid` gives
 * the fill (and glow) of the solid style.
 */
export function fillBar(
  ctx: CanvasRenderingContext2D,
  style: string,
  bar: { x: number; width: number; half: number; r: number },
  lit: boolean,
  mid: number,
  solid: { fill: string; glow?: string },
  rising = false,
  mark: (css: string) => string = asIs,
): void {
  const rect = (half: number) =>
    rising
      ? ctx.fillRect(bar.x, mid - half, bar.width, half)
      : ctx.fillRect(bar.x, mid - half, bar.width, 2 * half);
  if (style === 'rekordbox') {
    REKORDBOX_LAYERS.forEach((layer, i) => {
      ctx.fillStyle = mark(rekordboxColour(i, lit));
      rect(bar.half * layer.height(bar.r));
    });
    return;
  }
  if (style === 'solid') {
    ctx.fillStyle = mark(solid.fill);
    ctx.shadowColor = solid.glow ? mark(solid.glow) : 'transparent';
    ctx.shadowBlur = solid.glow ? 4 : 0;
    rect(bar.half);
    ctx.shadowBlur = 0;
    return;
  }
  ctx.fillStyle = mark(hueColour(style, bar.r, lit));
  rect(bar.half);
}

/** Colour of a column of crossing rate `rate` in the hue styles ("fire", "ice" and every other but two). */
export const waveformColor = (rate: number, style: string, played: boolean): string =>
  hueColour(style, rateScale(rate), played);
