// One run of the MIDI input: from the grant of MIDI access until it stops. Every input port gets one
// message handler; messages complete a learn or fire their binding's action; a new input is announced;
// every 50 ms the controller's pad lights follow the pads they are bound to.
import type { MidiBinding, MidiState } from '../store/midi';
import type { Bank } from '../store/pads';
import { parseMidiMessage } from './midiMessage';
import { padLights } from './padLights';

export const LIGHT_INTERVAL_MS = 50;

/** The part of a Web MIDI port the input uses. */
export interface MidiPortLike {
  id: string;
  name?: string | null;
  type: string;
  state: string;
  onmidimessage?: ((event: { data: Uint8Array | number[] }) => void) | null;
  send?: (data: number[]) => void;
}

export interface MidiPortMap {
  values(): IterableIterator<MidiPortLike>;
}

export interface MidiAccessLike {
  inputs: MidiPortMap;
  outputs: MidiPortMap;
  onstatechange: ((event: { port: MidiPortLike | null }) => void) | null;
}

export interface MidiInputDeps {
  requestAccess: () => Promise<MidiAccessLike>;
  midi: () => Pick<MidiState, 'bindings' | 'learnTarget' | 'setBinding' | 'setLearnTarget' | 'setLastEvent'>;
  pads: () => { banks: Bank[]; activeBank: number };
  /** Fires an action with the message's value byte. */
  dispatch: (action: string, value: number) => void;
  /** A control's release: the pad trigger lets a held pad go (a start still decoding too). */
  release: (action: string) => void;
  /** The voice keys of the pads sounding now. */
  playingKeys: () => Iterable<string>;
  /** A device plugged in while the input runs. */
  announce: (name: string) => void;
  setInterval: (fn: () => void, ms: number) => unknown;
  clearInterval: (timer: unknown) => void;
  now: () => number;
}

const sameControl = (b: MidiBinding, e: { device: string; kind: string; number: number; channel: number }) =>
  b.deviceName === e.device && b.kind === e.kind && b.number === e.number && b.channel === e.channel;

/** Starts a run; answers its stop. A grant that comes after the stop sets nothing up. */
export function startMidiInput(deps: MidiInputDeps): () => void {
  let cancelled = false;
  let access: MidiAccessLike | null = null;
  let timer: unknown = null;
  const handlers = new Map<MidiPortLike, NonNullable<MidiPortLike['onmidimessage']>>();
  const known = new Set<string>();
  const sent = new Map<string, number>();

  const onMessage = (data: ArrayLike<number>, port: MidiPortLike) => {
    const parsed = parseMidiMessage(data, port.name);
    if (!parsed) return;
    const { event, release } = parsed;
    const midi = deps.midi();
    midi.setLastEvent(event);
    if (midi.learnTarget) {
      if (release) return;
      const { device: deviceName, kind, number, channel } = event;
      midi.setBinding({ deviceName, kind, number, channel, action: midi.learnTarget });
      midi.setLearnTarget(null);
      return;
    }
    const binding = midi.bindings.find((b) => sameControl(b, event));
    if (!binding) return;
    if (release) deps.release(binding.action);
    else deps.dispatch(binding.action, event.value);
  };

  const attach = (port: MidiPortLike) => {
    detach(port);
    const handler = (event: { data: Uint8Array | number[] }) => onMessage(event.data, port);
    handlers.set(port, handler);
    port.onmidimessage = handler;
  };
  const detach = (port: MidiPortLike) => {
    if (handlers.has(port) && port.onmidimessage === handlers.get(port)) port.onmidimessage = null;
    handlers.delete(port);
  };

  const onStateChange = ({ port }: { port: MidiPortLike | null }) => {
    if (!port || port.type !== 'input') return;
    if (port.state === 'connected') {
      attach(port);
      if (!known.has(port.id)) {
        known.add(port.id);
        deps.announce(port.name || 'A new MIDI device');
      }
    } else if (port.state === 'disconnected') {
      detach(port);
      known.delete(port.id);
    }
  };

  const tick = () => {
    if (!access) return;
    const { banks, activeBank } = deps.pads();
    const playing = new Set(deps.playingKeys());
    const lights = padLights(deps.midi().bindings, banks[activeBank], activeBank, playing, deps.now());
    for (const [key, light] of lights) {
      if (sent.get(key) === light.velocity) continue;
      let output: MidiPortLike | undefined;
      for (const o of access.outputs.values())
        if (o.name === light.deviceName) {
          output = o;
          break;
        }
      if (!output?.send) continue;
      try {
        output.send([0x90 | light.channel, light.number, light.velocity]);
        sent.set(key, light.velocity);
      } catch {
        // A port that went away while the tick ran: the next tick tries again.
      }
    }
  };

  deps.requestAccess().then(
    (granted) => {
      if (cancelled) return;
      access = granted;
      for (const port of granted.inputs.values()) {
        attach(port);
        known.add(port.id);
      }
      granted.onstatechange = onStateChange;
      timer = deps.setInterval(tick, LIGHT_INTERVAL_MS);
    },
    () => {
      // Refused or unavailable: the input stays inactive.
    },
  );

  return () => {
    cancelled = true;
    if (timer !== null) deps.clearInterval(timer);
    timer = null;
    for (const port of [...handlers.keys()]) detach(port);
    if (access && access.onstatechange === onStateChange) access.onstatechange = null;
    access = null;
  };
}
