// The audio editor's arithmetic: pointer positions to times, handle drags to settings patches, and the
// zoom window's scroll and grips.
import type { PadSettings } from '../store/pads';
import type { Region, ZoomWindow } from '../waveform/editorDraw';

export const EDITOR_BUCKETS = 800;
/** Start and end never come closer than this, in seconds. */
export const MIN_REGION = 0.01;
/** The zoom window is never shorter than this, in seconds. */
export const MIN_ZOOM = 0.1;

export type HandleTarget = 'start' | 'end' | 'fadeIn' | 'fadeOut';
export type OverviewTarget = 'scroll' | 'zoomLeft' | 'zoomRight';

const num = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export function regionOf(settings: Partial<PadSettings>, duration: number): Region {
  return {
    D: duration,
    S: num(settings.startOffset, 0),
    E: num(settings.endOffset, duration),
    Fi: num(settings.fadeIn, 0),
    Fo: num(settings.fadeOut, 0),
  };
}

/** Time under the pointer in the main area: its offset held inside the area, mapped onto the zoom window. */
export const pointerTime = (x: number, width: number, zs: number, ze: number) =>
  width > 0 ? zs + (clamp(x, 0, width) / width) * (ze - zs) : zs;

/** Where a handle at time t is drawn, in per cent of the area, kept within -10…110. */
export const handlePercent = (t: number, zs: number, ze: number) =>
  ze > zs ? clamp(((t - zs) / (ze - zs)) * 100, -10, 110) : 0;

/** The one-field patch of a handle dragged to time tau, from the region as it stood before the move. */
export function handlePatch(target: HandleTarget, tau: number, { D, S, E }: Region): Partial<PadSettings> {
  switch (target) {
    case 'start':
      return { startOffset: Math.max(0, Math.min(tau, E - MIN_REGION)) };
    case 'end':
      return { endOffset: Math.min(D, Math.max(tau, S + MIN_REGION)) };
    case 'fadeIn':
      return { fadeIn: Math.min(Math.max(0, tau - S), E - S) };
    case 'fadeOut':
      return { fadeOut: Math.min(Math.max(0, E - tau), E - S) };
  }
}

/** Time under the pointer in the overview strip, which shows the whole file. */
export const overviewTime = (x: number, width: number, D: number) =>
  width > 0 ? (clamp(x, 0, width) / width) * D : 0;

/** The window moved by a drag of its box, its length kept and pinned at either end of the file. */
export function scrollWindow(
  pressX: number,
  x: number,
  width: number,
  D: number,
  startAtPress: number,
  { zs, ze }: ZoomWindow,
): ZoomWindow {
  const len = ze - zs;
  const start = startAtPress + (width > 0 ? ((x - pressX) / width) * D : 0);
  if (start < 0) return { zs: 0, ze: len };
  if (start + len > D) return { zs: D - len, ze: D };
  return { zs: start, ze: start + len };
}

/** A grip of the window dragged to time tau. */
export function zoomGrip(
  target: 'zoomLeft' | 'zoomRight',
  tau: number,
  D: number,
  { zs, ze }: ZoomWindow,
): ZoomWindow {
  if (target === 'zoomLeft') return { zs: Math.max(0, Math.min(tau, ze - MIN_ZOOM)), ze };
  return { zs, ze: Math.min(D, Math.max(tau, zs + MIN_ZOOM)) };
}

/** How many of the 16 segments of each meter row a level lights (the first one always). */
export function editorMeter(level: number, pan: number): { left: number; right: number } {
  const row = (v: number) => Array.from({ length: 16 }, (_, i) => v >= i / 15).filter(Boolean).length;
  const p = num(pan, 0);
  return { left: row(level * Math.min(1, 1 - p)), right: row(level * Math.min(1, 1 + p)) };
}
