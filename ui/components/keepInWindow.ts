import { fitMenu } from './placement';

/**
 * Shifts an element fixed to the window (a menu at the pointer) back inside it: upwards when it would pass
 * the bottom edge, then clamped on both axes. Runs after layout, before paint; again on every call.
 */
export function keepInWindow(el: HTMLElement) {
  el.style.translate = '';
  const drawn = el.getBoundingClientRect();
  const fitted = fitMenu(
    drawn,
    { top: drawn.top, bottom: drawn.top },
    { width: window.innerWidth, height: window.innerHeight },
  );
  const dx = fitted.left - drawn.left;
  const dy = fitted.top - drawn.top;
  if (dx || dy) el.style.translate = `${dx}px ${dy}px`;
}
