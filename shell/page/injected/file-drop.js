// Page half of the file-drop relay, run in the app's own top frame. The window calls
// window[Symbol.for('shell.fileDrop')].enter/over/leave({x, y}) while files are dragged over the view and
// drop({x, y, files: [{url, name, type, lastModified}]}) when they are dropped. The page gets the usual
// dragenter/dragover/dragleave/drop events at the element under the pointer: before the drop their
// dataTransfer only says that files come (types ["Files"]); the drop carries File objects read from the
// asset URLs. Files that cannot be read are left out; a drop without any is a dragleave. As on the web, the
// drop fires only where the last dragover was cancelled.
const KEY = Symbol.for('shell.fileDrop');
if (window[KEY]) return;
let current = null; // the element the drag is over
let last = { x: 0, y: 0 };
let queue = Promise.resolve();
// Steps run in order, so a drop still reading its files is not overtaken by the next drag.
const later = (step) => {
  queue = queue.then(step).catch((e) => console.error('file drop:', e));
};
// Before the drop the page learns that files come, not what they hold.
const announcement = () => {
  const dt = new DataTransfer();
  Object.defineProperty(dt, 'types', { value: Object.freeze(['Files']) });
  dt.effectAllowed = 'copy';
  return dt;
};
const fire = (type, target, dt) =>
  target.dispatchEvent(
    new DragEvent(type, {
      bubbles: true,
      cancelable: type !== 'dragleave',
      composed: true,
      view: window,
      clientX: last.x,
      clientY: last.y,
      screenX: window.screenX + last.x,
      screenY: window.screenY + last.y,
      dataTransfer: dt,
    }),
  );
// Answers whether the element under the pointer wants the drop (its dragover was cancelled).
const move = (at, dt) => {
  last = { x: at.x, y: at.y };
  const el = document.elementFromPoint(at.x, at.y) ?? document.documentElement;
  if (el !== current) {
    const old = current;
    current = el;
    fire('dragenter', el, dt);
    if (old?.isConnected) fire('dragleave', old, dt);
  }
  return !fire('dragover', current, dt);
};
const leave = () => {
  const el = current;
  current = null;
  if (el?.isConnected) fire('dragleave', el, announcement());
};
const read = async (f) => {
  try {
    const res = await fetch(f.url);
    if (!res.ok) return null;
    const blob = await res.blob();
    return new File([blob], f.name, { type: f.type, lastModified: f.lastModified });
  } catch {
    return null;
  }
};
const drop = async ({ x, y, files }) => {
  const readable = (await Promise.all(files.map(read))).filter(Boolean);
  if (readable.length === 0) return leave();
  // The element under the pointer now decides, as on the web; only the drop itself shows the files.
  const wanted = move({ x, y }, announcement());
  const el = current;
  current = null;
  if (!el.isConnected) return;
  if (!wanted) return void fire('dragleave', el, announcement());
  const dt = new DataTransfer();
  for (const f of readable) dt.items.add(f);
  dt.effectAllowed = 'copy';
  fire('drop', el, dt);
};
const relay = Object.freeze({
  enter: (at) =>
    later(() => {
      current = null;
      move(at, announcement());
    }),
  over: (at) =>
    later(() => {
      move(at, announcement());
    }),
  leave: () => later(leave),
  drop: (args) => later(() => drop(args)),
});
Object.defineProperty(window, KEY, { value: relay, enumerable: false, configurable: false, writable: false });
