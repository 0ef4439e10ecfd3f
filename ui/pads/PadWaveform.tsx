import { useEffect, useRef, useState } from 'react';
import { useThemeStamp } from '../hooks/useThemeStamp';
import { useSettings } from '../store/settings';
import { padWaveformLayout, type Trim } from '../waveform/padWaveformLayout';
import type { WaveformData } from '../waveform/peaks';
import { drawPadWaveform } from '../waveform/padDraw';
import { padInk } from '../waveform/surfaceInk';

export interface PadWaveformProps extends Trim {
  data: WaveformData;
  color: string;
  sounding: boolean;
  selected: boolean;
}

/** The waveform of a pad cell: its trimmed region over the whole width, fades shaded. */
export function PadWaveform({
  data,
  color,
  sounding,
  selected,
  startOffset,
  endOffset,
  fadeIn,
  fadeOut,
}: PadWaveformProps) {
  const style = useSettings((s) => s.waveformStyle);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [size, setSize] = useState({ w: 0, h: 0 });
  const theme = useThemeStamp();

  useEffect(() => {
    const el = canvas.current;
    if (!el) return;
    const measure = () => setSize({ w: el.clientWidth, h: el.clientHeight });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    const el = canvas.current;
    const ctx = el?.getContext('2d');
    if (!el || !ctx) return;
    const { w, h } = size;
    const ratio = window.devicePixelRatio || 1;
    el.width = Math.round(w * ratio);
    el.height = Math.round(h * ratio);
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, w, h);
    const layout = padWaveformLayout(data, { startOffset, endOffset, fadeIn, fadeOut }, w, h);
    el.dataset.bars = String(layout?.bars.length ?? 0);
    if (!layout) return;
    const ink = padInk(sounding ? 'sounding' : selected ? 'selected' : 'loaded');
    drawPadWaveform(ctx, layout, { color, style, sounding, ink }, w, h);
    // A new theme (its stamp) redraws in the inks of its surfaces.
  }, [data, color, sounding, selected, startOffset, endOffset, fadeIn, fadeOut, style, size, theme]);

  return <canvas ref={canvas} className="block w-full h-full" data-part="pad-waveform" />;
}
