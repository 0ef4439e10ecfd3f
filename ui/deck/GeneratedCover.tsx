// A square artwork for the deck's track made of gradients in a palette picked from the track's id, so a
// track always gets the same picture; its badge pulses while the deck plays.
import { useEffect, useRef } from 'react';
import { Icons } from '../components/Icons';
import { classNames } from '../components/utils';
import { drawable } from './canvas';
import { COVER_PALETTES, coverSpots, paletteIndex, type CoverPalette } from './cover';

export interface GeneratedCoverProps {
  track: { id: string } | null;
  playing: boolean;
  /** Edge length in CSS pixels. */
  size?: number;
}

function drawCover(canvas: HTMLCanvasElement, p: CoverPalette) {
  const ctx = drawable(canvas) && canvas.getContext('2d');
  if (!ctx) return;
  const W = canvas.clientWidth;
  const H = canvas.clientHeight;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(W * ratio);
  canvas.height = Math.round(H * ratio);
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  const base = ctx.createLinearGradient(0, 0, W, H);
  base.addColorStop(0, p.from);
  base.addColorStop(0.5, p.via);
  base.addColorStop(1, p.to);
  ctx.fillStyle = base;
  ctx.fillRect(0, 0, W, H);
  ctx.globalAlpha = 0.25;
  for (const spot of coverSpots(W, H)) {
    const g = ctx.createRadialGradient(spot.x, spot.y, 0, spot.x, spot.y, spot.r);
    g.addColorStop(0, p.accent);
    g.addColorStop(1, 'transparent');
    ctx.fillStyle = g;
    ctx.beginPath();
    ctx.arc(spot.x, spot.y, spot.r, 0, Math.PI * 2);
    ctx.fill();
  }
  ctx.globalAlpha = 1;
  const light = ctx.createRadialGradient(W / 2, 0.4 * H, 0, W / 2, 0.4 * H, 0.6 * W);
  light.addColorStop(0, 'rgba(255,255,255,0.18)');
  light.addColorStop(1, 'transparent');
  ctx.fillStyle = light;
  ctx.fillRect(0, 0, W, H);
  const shade = ctx.createLinearGradient(0, 0.6 * H, 0, H);
  shade.addColorStop(0, 'transparent');
  shade.addColorStop(1, 'rgba(0,0,0,0.55)');
  ctx.fillStyle = shade;
  ctx.fillRect(0, 0.6 * H, W, 0.4 * H);
}

export function GeneratedCover({ track, playing, size = 88 }: GeneratedCoverProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const id = track?.id ?? null;
  const index = paletteIndex(id);
  const palette = COVER_PALETTES[index];

  // Drawn once per track, not on resize.
  useEffect(() => {
    if (canvas.current) drawCover(canvas.current, palette);
  }, [palette, id]);

  return (
    <div
      className="relative shrink-0 overflow-hidden rounded-lg ring-1 ring-border shadow-lg"
      style={{ width: size, height: size, background: palette.from }}
      data-part="generated-cover"
      data-palette={index}
    >
      <canvas ref={canvas} className="absolute inset-0 block h-full w-full" />
      <div className="absolute inset-0 flex items-center justify-center">
        <div
          className={classNames(
            'flex h-10 w-10 items-center justify-center rounded-full bg-black/40 ring-1 ring-white/10 backdrop-blur-sm',
            playing && 'animate-pulse-soft',
          )}
          data-part="cover-badge"
        >
          <Icons.Music size={16} className="text-white/90" />
        </div>
      </div>
    </div>
  );
}
