// Where menus and tooltips go, in window pixels. Pure, so the arithmetic is tested without layout.

export interface Rect {
  top: number;
  bottom: number;
  left: number;
  right: number;
  width: number;
  height: number;
}

export interface Point {
  top: number;
  left: number;
}

export interface Size {
  width: number;
  height: number;
}

export const MENU_MIN_WIDTH = 192;

/**
 * The requested position of a dropdown's menu, before it is measured: below the trigger (a click) or
 * at the pointer (a right click), right-aligned by default. The menu adds its own 4 px top margin.
 */
export function dropdownPosition(
  mode: 'click' | 'contextmenu',
  align: string,
  trigger: Rect,
  pointer: { x: number; y: number },
): Point {
  const right = align === 'right';
  if (mode === 'contextmenu') return { top: pointer.y, left: right ? pointer.x - 180 : pointer.x };
  return { top: trigger.bottom + 4, left: right ? trigger.right - MENU_MIN_WIDTH : trigger.left };
}

function fit(start: number, size: number, extent: number, margin: number): number {
  if (size > extent - 2 * margin) return margin;
  return Math.min(Math.max(start, margin), extent - margin - size);
}

/**
 * Keeps a measured menu inside the window. `menu` is where it was drawn; `anchor` the vertical span it
 * hangs from (the trigger, or the pointer's y for both ends). A menu that would pass the bottom edge opens
 * upwards at the same distance from the anchor when there is more room above; then both axes are clamped
 * to `margin` px from the edges.
 */
export function fitMenu(
  menu: Point & Size,
  anchor: { top: number; bottom: number },
  viewport: Size,
  margin = 4,
): Point {
  let top = menu.top;
  if (top + menu.height > viewport.height - margin) {
    const gap = menu.top - anchor.bottom;
    const above = anchor.top - gap - menu.height;
    if (above >= margin || anchor.top > viewport.height - anchor.bottom) top = above;
  }
  return {
    top: fit(top, menu.height, viewport.height, margin),
    left: fit(menu.left, menu.width, viewport.width, margin),
  };
}

export type TooltipSide = 'top' | 'bottom' | 'left' | 'right';

/** The bubble's fixed position and the shift by its own size that finishes the placement. */
export function tooltipPosition(side: TooltipSide, rect: Rect): Point & { transform: string } {
  const cx = rect.left + rect.width / 2;
  const cy = rect.top + rect.height / 2;
  switch (side) {
    case 'bottom':
      return { top: rect.bottom + 8, left: cx, transform: 'translate(-50%, 0)' };
    case 'left':
      return { top: cy - 14, left: rect.left - 16, transform: 'translate(-100%, -50%)' };
    case 'right':
      return { top: cy - 14, left: rect.right + 16, transform: 'translate(0, -50%)' };
    default:
      return { top: rect.top - 16, left: cx, transform: 'translate(-50%, -100%)' };
  }
}
