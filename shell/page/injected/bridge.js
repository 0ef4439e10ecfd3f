// The bridge object of the app's pages, run at document start in the top frame before the plugins' start
// scripts. `config` is {global, base, token}: the name the object also takes on the window, and the address
// calls go to. Calls travel as POSTs to the app's own scheme: the JSON arguments first, then the bytes of
// every typed array in them, so bytes cross without base64. Replies say their kind in X-Shell-Reply.
const { global: GLOBAL, base: BASE, token: TOKEN } = config;
if (window[Symbol.for('shell.bridge')]) return;
const listeners = new Map();
let nextId = 1;
const asBytes = (v) => {
  if (v instanceof ArrayBuffer) return new Uint8Array(v);
  if (ArrayBuffer.isView(v) && !(v instanceof DataView))
    return new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
  return null;
};
const encode = (args) => {
  const whole = asBytes(args);
  if (whole) return { query: '?k=raw', body: whole };
  const parts = [];
  let offset = 0;
  const json = JSON.stringify(args === undefined ? {} : args, (_k, v) => {
    const u8 = asBytes(v);
    if (!u8) return v;
    parts.push(u8);
    const ref = { __shell_bytes__: [offset, u8.byteLength] };
    offset += u8.byteLength;
    return ref;
  });
  const head = new TextEncoder().encode(json);
  const body = new Uint8Array(head.byteLength + offset);
  body.set(head, 0);
  let at = head.byteLength;
  for (const u8 of parts) {
    body.set(u8, at);
    at += u8.byteLength;
  }
  return { query: '?k=json&n=' + head.byteLength, body };
};
const invoke = async (name, args) => {
  if (typeof name !== 'string') throw 'command name must be a string';
  let call;
  try {
    call = encode(args);
  } catch (e) {
    throw 'arguments cannot be sent: ' + e;
  }
  let res;
  try {
    res = await fetch(BASE + TOKEN + '/' + encodeURIComponent(name) + call.query, {
      method: 'POST',
      body: call.body,
    });
  } catch (e) {
    throw 'the shell did not answer: ' + e;
  }
  const kind = res.headers.get('X-Shell-Reply');
  if (kind === 'bytes') return new Uint8Array(await res.arrayBuffer());
  const text = await res.text();
  if (kind === 'json') return JSON.parse(text);
  if (kind === 'error') throw text;
  throw 'the shell did not answer: status ' + res.status;
};
const listen = (event, handler) => {
  const id = nextId++;
  listeners.set(id, { event, handler });
  return id;
};
const unlisten = (id) => {
  listeners.delete(id);
};
const emitLocal = (event, payload) => {
  for (const [id, l] of [...listeners]) {
    if (l.event !== event) continue;
    try {
      l.handler({ event, id, payload });
    } catch (e) {
      console.error(e);
    }
  }
};
// What the page must still hand over before the program ends; the shell awaits every one, a bounded time.
const beforeEnd = new Set();
const onBeforeEnd = (handler) => {
  beforeEnd.add(handler);
  return () => beforeEnd.delete(handler);
};
const runBeforeEnd = async () => {
  await Promise.allSettled([...beforeEnd].map(async (handler) => handler()));
};
const bridge = Object.freeze({
  invoke,
  listen,
  unlisten,
  onBeforeEnd,
  __emit: emitLocal,
  __beforeEnd: runBeforeEnd,
});
const fixed = {
  value: bridge,
  enumerable: false,
  configurable: false,
  writable: false,
};
Object.defineProperty(window, GLOBAL, fixed);
Object.defineProperty(window, Symbol.for('shell.bridge'), fixed);
