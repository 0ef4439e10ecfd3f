// Arithmetic of the rotary knob: drawing fraction, pointer angle and the value a vertical drag gives.

/** Pixels of vertical travel that span the whole range, whatever the knob's size. */
export const DRAG_SPAN_PX = 150;
export const ARC_RADIUS = 42;
export const CIRCUMFERENCE = 2 * Math.PI * ARC_RADIUS;
export const ARC_LENGTH = 0.75 * CIRCUMFERENCE;

/** Where `value` lies in min..max, 0–1; 0 for an empty range or a value that is not a number. */
export function rangeFraction(value: number, min: number, max: number): number {
  const span = max - min;
  if (!(span > 0) || !Number.isFinite(value)) return 0;
  return Math.min(1, Math.max(0, (value - min) / span));
}

/** Pointer angle in degrees: −135 at min, 0 straight up, +135 at max. */
export function knobAngle(fraction: number): number {
  return -135 + 270 * fraction;
}

export interface DragOrigin {
  startY: number;
  startVal: number;
}

/** The value a drag gives: upward travel adds, snapped to `step` first, then limited to min..max. */
export function knobDragValue(origin: DragOrigin, y: number, min: number, max: number, step: number): number {
  const delta = origin.startY - y;
  const raw = origin.startVal + (delta / DRAG_SPAN_PX) * (max - min);
  const snapped = step > 0 ? Math.round(raw / step) * step : raw;
  return Math.max(Math.min(snapped, max), min);
}
