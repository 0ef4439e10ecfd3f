// The drag region: an element carrying data-shell-drag-region (any value but "false") moves the window when
// pressed with the main button and dragged a few pixels, and toggles maximise on a double-click. Only
// presses on the marked element itself count, never on its children, so buttons and inputs inside it keep
// working; clicks and double-clicks still reach the page.
const bridge = window[Symbol.for('shell.bridge')];
const ATTR = 'data-shell-drag-region';
const THRESHOLD = 4;
const marked = (el) => el instanceof Element && el.hasAttribute(ATTR) && el.getAttribute(ATTR) !== 'false';
const call = (command) => bridge.invoke('plugin:window|' + command).catch(() => {});
let press = null;
window.addEventListener(
  'mousedown',
  (e) => {
    press = null;
    // The second press of a double-click belongs to the double-click.
    if (e.button === 0 && e.detail < 2 && marked(e.target)) press = { x: e.screenX, y: e.screenY };
  },
  true,
);
window.addEventListener(
  'mousemove',
  (e) => {
    if (!press) return;
    if (!(e.buttons & 1)) {
      press = null;
      return;
    }
    if (Math.hypot(e.screenX - press.x, e.screenY - press.y) < THRESHOLD) return;
    press = null;
    call('start_dragging');
  },
  true,
);
window.addEventListener(
  'mouseup',
  () => {
    press = null;
  },
  true,
);
window.addEventListener('blur', () => {
  press = null;
});
window.addEventListener(
  'dblclick',
  (e) => {
    if (e.button === 0 && marked(e.target)) call('internal_toggle_maximize');
  },
  true,
);
