// Drawing of a pad's waveform from its layout: the fades shaded in the pad's colour, then the bars in
// the waveform style, lit while the pad sounds.
import type { Ink } from '../styles/ink';
import type { PadWaveformLayout } from './padWaveformLayout';
import { fillBar } from './waveStyle';

export interface PadLook {
  color: string;
  style: string;
  sounding: boolean;
  /** Makes the bars read on the pad's surface. */
  ink: Pick<Ink, 'mark'>;
}

/** Draws `layout` on a cleared context `w` by `h` layout pixels wide and high. */
export function drawPadWaveform(
  ctx: CanvasRenderingContext2D,
  layout: PadWaveformLayout,
  { color, style, sounding, ink }: PadLook,
  w: number,
  h: number,
): void {
  ctx.globalAlpha = 0.15;
  ctx.fillStyle = color;
  if (layout.fadeInX !== undefined) {
    ctx.beginPath();
    ctx.moveTo(0, h / 2);
    ctx.lineTo(layout.fadeInX, 0);
    ctx.lineTo(layout.fadeInX, h);
    ctx.fill();
  }
  if (layout.fadeOutX !== undefined) {
    ctx.beginPath();
    ctx.moveTo(layout.fadeOutX, 0);
    ctx.lineTo(layout.fadeOutX, h);
    ctx.lineTo(w, h / 2);
    ctx.fill();
  }
  ctx.globalAlpha = 1;
  const solid = sounding ? { fill: color, glow: color } : { fill: `${color}CC` };
  const mark = (css: string) => ink.mark(css);
  for (const bar of layout.bars) fillBar(ctx, style, bar, sounding, h / 2, solid, false, mark);
}
