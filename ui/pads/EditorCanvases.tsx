// The audio editor's canvases, each redrawn only when what it shows changes: the zoomed waveform, the
// overview strip and the preview's playhead, and the preview's meter beside the buttons.
import { useEffect, useRef } from 'react';
import { useThemeStamp } from '../hooks/useThemeStamp';
import {
  drawMainWave,
  drawOverviewWave,
  drawPlayhead,
  type Region,
  type ZoomWindow,
} from '../waveform/editorDraw';
import { editorInks } from '../waveform/surfaceInk';
import { EditorMeter } from './EditorMeter';
import { usePreview } from './editorPreview';

const FILL = 'absolute inset-0 h-full w-full';

export interface WaveLook {
  peaks: Float32Array;
  style: string;
  half: boolean;
}

export function MainWave({
  look,
  region,
  color,
  zoom,
}: {
  look: WaveLook;
  region: Region;
  color: string;
  zoom: ZoomWindow;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const { peaks, style, half } = look;
  const { D, S, E, Fi, Fo } = region;
  const { zs, ze } = zoom;
  const theme = useThemeStamp();
  useEffect(() => {
    const inks = editorInks(color);
    if (canvas.current)
      drawMainWave(
        canvas.current,
        { peaks, region: { D, S, E, Fi, Fo }, color, style, half, inks },
        { zs, ze },
      );
    // A new theme (its stamp) redraws in the inks of its boxes.
  }, [peaks, style, half, D, S, E, Fi, Fo, color, zs, ze, theme]);
  return <canvas ref={canvas} className={FILL} />;
}

/** The whole sound, shaded outside the zoom window `zoom` of a sound `duration` seconds long. */
export function OverviewWave({
  look,
  zoom,
  duration,
}: {
  look: WaveLook;
  zoom: ZoomWindow;
  duration: number;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const { peaks, style, half } = look;
  const from = duration > 0 ? zoom.zs / duration : 0;
  const to = duration > 0 ? zoom.ze / duration : 1;
  const theme = useThemeStamp();
  useEffect(() => {
    if (canvas.current)
      drawOverviewWave(canvas.current, { peaks, style, half, inks: editorInks('') }, { from, to });
    // A new theme (its stamp) redraws in the inks of its boxes.
  }, [peaks, style, half, from, to, theme]);
  return <canvas ref={canvas} className={FILL} />;
}

/** The preview's playhead over the region, on a transparent layer above the waveform and the handles. */
export function Playhead({ region, zoom, color }: { region: Region; zoom: ZoomWindow; color: string }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const preview = usePreview();
  const { S, E } = region;
  const { zs, ze } = zoom;
  useEffect(() => {
    const el = canvas.current;
    if (!el) return;
    const W = el.clientWidth;
    const H = el.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    if (el.width !== Math.round(W * ratio)) {
      el.width = Math.round(W * ratio);
      el.height = Math.round(H * ratio);
    }
    const ctx = el.getContext('2d');
    if (!ctx) return;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, W, H);
    if (!preview) return;
    const t = S + preview.progress * (E - S);
    if (t >= zs && t <= ze) drawPlayhead(ctx, ((t - zs) / (ze - zs)) * W, H, editorInks(color).region);
  }, [preview, S, E, zs, ze, color]);
  return <canvas ref={canvas} className={`${FILL} pointer-events-none z-30`} />;
}

export function PreviewMeter({ pan }: { pan: number }) {
  const preview = usePreview();
  return <EditorMeter level={preview?.level ?? 0} pan={pan} />;
}
