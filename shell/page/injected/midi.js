// Web MIDI for the app's pages, over the shell's midi plugin: navigator.requestMIDIAccess with the usual
// shapes (MIDIAccess, its input and output maps, MIDIInput, MIDIOutput, midimessage and statechange events).
// The shell reports on the event "shell:midi" a list of {port} state changes and {message} arrivals, in the
// order they happened; sends are queued and go out in order, one call at a time.
const bridge = window[Symbol.for('shell.bridge')];
if (!bridge || navigator.requestMIDIAccess) return;

const ports = new Map(); // "input:<id>" or "output:<id>" -> the one port object of that id
const accesses = new Set(); // every MIDIAccess handed out, each told of port changes
let listening = false;

const domError = (name, message) => new DOMException(message, name);
const keyOf = (type, id) => type + ':' + id;

// Whole messages only, as send() requires: a status byte first, its full length, no system-exclusive
// (never granted). Returns a reason, or null.
const lengthOf = (status) => {
  if (status < 0x80) return 0;
  if (status < 0xf0) return (status & 0xf0) === 0xc0 || (status & 0xf0) === 0xd0 ? 2 : 3;
  if (status === 0xf1 || status === 0xf3) return 2;
  if (status === 0xf2) return 3;
  return [0xf6, 0xf8, 0xfa, 0xfb, 0xfc, 0xfe, 0xff].includes(status) ? 1 : 0;
};
const checkBytes = (data) => {
  let at = 0;
  while (at < data.length) {
    const status = data[at];
    if (status === 0xf0 || status === 0xf7)
      return ['InvalidAccessError', 'System exclusive message is not allowed at index ' + at + '.'];
    const length = lengthOf(status);
    if (!length) return ['TypeError', 'Running status is not allowed at index ' + at + ' (' + status + ').'];
    if (at + length > data.length) return ['TypeError', 'Message is incomplete at index ' + at + '.'];
    for (let i = 1; i < length; i++)
      if (data[at + i] > 0x7f) return ['TypeError', 'Unexpected status byte at index ' + (at + i) + '.'];
    at += length;
  }
  return null;
};

let outgoing = [];
let sending = false;
const flush = async () => {
  if (sending) return;
  sending = true;
  while (outgoing.length) {
    const messages = outgoing;
    outgoing = [];
    try {
      await bridge.invoke('plugin:midi|send', { messages });
    } catch (e) {
      console.error('MIDI send failed:', e);
    }
  }
  sending = false;
};

class MIDIMessageEvent extends Event {
  constructor(type, init) {
    super(type, init);
    this.data = init.data;
  }
}
class MIDIConnectionEvent extends Event {
  constructor(type, init) {
    super(type, init);
    this.port = init.port;
  }
}

// `on<name>` handlers beside addEventListener, as the platform's own objects have them.
const handlerProperty = (proto, name, onSet) => {
  const slot = Symbol(name);
  Object.defineProperty(proto, 'on' + name, {
    get() {
      return this[slot] ?? null;
    },
    set(fn) {
      if (this[slot]) this.removeEventListener(name, this[slot]);
      this[slot] = typeof fn === 'function' ? fn : null;
      if (this[slot]) this.addEventListener(name, this[slot]);
      onSet?.call(this);
    },
    configurable: true,
    enumerable: true,
  });
};

class MIDIPort extends EventTarget {
  constructor(info) {
    super();
    this.id = info.id;
    this.type = info.type;
    this.name = info.name || null;
    this.manufacturer = info.manufacturer || null;
    this.version = info.version || null;
    this.state = 'connected';
    this.connection = 'closed';
  }
  open() {
    if (this.state === 'connected' && this.connection !== 'open') this.connection = 'open';
    return Promise.resolve(this);
  }
  close() {
    this.connection = 'closed';
    return Promise.resolve(this);
  }
}
handlerProperty(MIDIPort.prototype, 'statechange');

class MIDIInput extends MIDIPort {
  addEventListener(type, listener, options) {
    super.addEventListener(type, listener, options);
    // A message listener opens the port implicitly.
    if (type === 'midimessage') this.open();
  }
}
handlerProperty(MIDIInput.prototype, 'midimessage');

class MIDIOutput extends MIDIPort {
  send(data, timestamp) {
    void timestamp; // sent at once: the page's own timing is all a desk needs
    const bytes = Array.from(data, (b) => Number(b));
    if (bytes.some((b) => !Number.isInteger(b) || b < 0 || b > 255))
      throw new TypeError('MIDI data must be bytes (0-255).');
    const fault = checkBytes(bytes);
    if (fault) throw fault[0] === 'TypeError' ? new TypeError(fault[1]) : domError(fault[0], fault[1]);
    if (this.state !== 'connected') throw domError('InvalidStateError', 'Port is disconnected.');
    this.open();
    outgoing.push({ id: this.id, data: bytes });
    queueMicrotask(flush);
  }
  clear() {}
}

// The maps are live views of the connected ports of one kind.
class PortMap extends Map {}
const MIDIInputMap = class MIDIInputMap extends PortMap {};
const MIDIOutputMap = class MIDIOutputMap extends PortMap {};

class MIDIAccess extends EventTarget {
  constructor() {
    super();
    this.inputs = new MIDIInputMap();
    this.outputs = new MIDIOutputMap();
    this.sysexEnabled = false;
    for (const port of ports.values()) if (port.state === 'connected') this.mapOf(port).set(port.id, port);
  }
  mapOf(port) {
    return port.type === 'input' ? this.inputs : this.outputs;
  }
}
handlerProperty(MIDIAccess.prototype, 'statechange');

const portFor = (info) => {
  const key = keyOf(info.type, info.id);
  let port = ports.get(key);
  if (!port) {
    port = info.type === 'input' ? new MIDIInput(info) : new MIDIOutput(info);
    ports.set(key, port);
  }
  port.name = info.name || null;
  return port;
};

const changeState = (info) => {
  const port = portFor(info);
  const connected = info.state === 'connected';
  port.state = connected ? 'connected' : 'disconnected';
  if (!connected) port.connection = 'closed';
  const notice = () => new MIDIConnectionEvent('statechange', { port });
  port.dispatchEvent(notice());
  for (const ref of accesses) {
    const access = ref.deref();
    if (!access) {
      accesses.delete(ref);
      continue;
    }
    if (connected) access.mapOf(port).set(port.id, port);
    else access.mapOf(port).delete(port.id);
    access.dispatchEvent(notice());
  }
};

const deliver = ({ id, data }) => {
  const port = ports.get(keyOf('input', id));
  if (!port || port.state !== 'connected') return;
  port.dispatchEvent(new MIDIMessageEvent('midimessage', { data: new Uint8Array(data) }));
};

const onReport = ({ payload }) => {
  for (const item of payload || []) {
    try {
      if (item.port) changeState(item.port);
      else if (item.message) deliver(item.message);
    } catch (e) {
      console.error(e);
    }
  }
};

const requestMIDIAccess = async (options) => {
  if (options && options.sysex) throw domError('NotAllowedError', 'System exclusive access is not granted.');
  if (!listening) {
    bridge.listen('shell:midi', onReport);
    listening = true;
  }
  let answer;
  try {
    answer = await bridge.invoke('plugin:midi|open', {});
  } catch (e) {
    throw domError('NotAllowedError', String(e));
  }
  // The answer is the present list: ports it no longer holds are gone.
  const present = new Set();
  for (const info of answer.ports || []) {
    const port = portFor(info);
    port.state = 'connected';
    present.add(keyOf(info.type, info.id));
  }
  for (const [key, port] of ports) if (!present.has(key)) port.state = 'disconnected';
  const access = new MIDIAccess();
  accesses.add(new WeakRef(access));
  return access;
};

Object.defineProperty(navigator, 'requestMIDIAccess', {
  value: requestMIDIAccess,
  writable: true,
  configurable: true,
  enumerable: true,
});
for (const [name, value] of Object.entries({
  MIDIAccess,
  MIDIPort,
  MIDIInput,
  MIDIOutput,
  MIDIInputMap,
  MIDIOutputMap,
  MIDIMessageEvent,
  MIDIConnectionEvent,
}))
  if (!(name in window)) Object.defineProperty(window, name, { value, writable: true, configurable: true });
