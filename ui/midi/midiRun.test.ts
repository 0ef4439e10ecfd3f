import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useMidi } from '../store/midi';
import { createBank, type Bank, type Pad } from '../store/pads';
import { startMidiInput, type MidiInputDeps, type MidiPortLike } from './midiRun';

// A Web MIDI access with ports a test plugs, unplugs and plays.
class FakePort implements MidiPortLike {
  state = 'connected';
  onmidimessage: MidiPortLike['onmidimessage'] = null;
  sent: number[][] = [];
  failing = false;
  constructor(
    public id: string,
    public type: 'input' | 'output',
    public name: string | null,
  ) {}
  play(...data: number[]) {
    this.onmidimessage?.({ data: new Uint8Array(data) });
  }
  send = (data: number[]) => {
    if (this.failing) throw new Error('InvalidStateError');
    this.sent.push(data);
  };
}

function fakeAccess(...ports: FakePort[]) {
  const inputs = new Map<string, FakePort>();
  const outputs = new Map<string, FakePort>();
  const mapOf = (p: FakePort) => (p.type === 'input' ? inputs : outputs);
  for (const p of ports) mapOf(p).set(p.id, p);
  const access = {
    inputs,
    outputs,
    onstatechange: null as ((e: { port: MidiPortLike | null }) => void) | null,
    plug(p: FakePort) {
      p.state = 'connected';
      mapOf(p).set(p.id, p);
      access.onstatechange?.({ port: p });
    },
    unplug(p: FakePort) {
      p.state = 'disconnected';
      mapOf(p).delete(p.id);
      access.onstatechange?.({ port: p });
    },
  };
  return access;
}

const userPad = (pad: Pad, patch: Partial<Pad> = {}): Pad => ({
  ...pad,
  source: {
    kind: 'user',
    name: 'x',
    dataUrl: 'asset:x',
    duration: 0,
    size: '1 KB',
    date: '',
    badge: 'audio',
  },
  ...patch,
});

let banks: Bank[];
let activeBank: number;
let playing: string[];
const lightTimers = new Set<ReturnType<typeof setInterval>>();

function deps(access: ReturnType<typeof fakeAccess> | Promise<ReturnType<typeof fakeAccess>>) {
  return {
    requestAccess: vi.fn(() => Promise.resolve(access)),
    midi: () => useMidi.getState(),
    pads: () => ({ banks, activeBank }),
    dispatch: vi.fn(),
    release: vi.fn(),
    playingKeys: () => playing,
    announce: vi.fn(),
    setInterval: (fn: () => void, ms: number) => {
      const t = setInterval(fn, ms);
      lightTimers.add(t);
      return t;
    },
    clearInterval: (t: unknown) => {
      lightTimers.delete(t as ReturnType<typeof setInterval>);
      clearInterval(t as ReturnType<typeof setInterval>);
    },
    now: () => Date.now(),
  } satisfies MidiInputDeps;
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers({ now: 0 });
  useMidi.setState({ bindings: [], presets: [], enabled: true, learnTarget: null, lastEvent: null });
  banks = [createBank(), createBank()];
  activeBank = 0;
  playing = [];
  lightTimers.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

const bind = (action: string, number = 36, kind: 'note' | 'cc' = 'note', deviceName = 'Pad') =>
  useMidi.getState().setBinding({ deviceName, kind, number, channel: 0, action: action as 'stop' });

describe('start and stop', () => {
  it('a quick toggle leaves one handler per port, and a grant after the stop sets nothing up', async () => {
    const pad = new FakePort('p', 'input', 'Pad');
    const access = fakeAccess(pad);
    let grant!: (a: typeof access) => void;
    const late = deps(new Promise((r) => (grant = r)));
    const stopFirst = startMidiInput(late);
    stopFirst();
    const second = deps(access);
    const stopSecond = startMidiInput(second);
    await settle();
    const handler = pad.onmidimessage;
    expect(handler).toEqual(expect.any(Function));
    grant(access);
    await settle();
    expect(pad.onmidimessage).toBe(handler);
    expect(access.onstatechange).not.toBeNull();
    expect(lightTimers.size).toBe(1);

    bind('stop');
    pad.play(0x90, 36, 100);
    expect(second.dispatch).toHaveBeenCalledTimes(1);
    expect(late.dispatch).not.toHaveBeenCalled();

    stopSecond();
    expect(pad.onmidimessage).toBeNull();
    expect(access.onstatechange).toBeNull();
    // The light timer ended too, and the late grant never started one.
    expect(lightTimers.size).toBe(0);
  });

  it('a refused access leaves the input inactive', async () => {
    const d = { ...deps(fakeAccess()), requestAccess: vi.fn(() => Promise.reject(new Error('denied'))) };
    startMidiInput(d);
    await settle();
    expect(lightTimers.size).toBe(0);
  });
});

describe('hot-plug', () => {
  it('announces a new input, a re-plugged one, never the initial ports or outputs', async () => {
    const pad = new FakePort('p', 'input', 'Pad');
    const access = fakeAccess(pad, new FakePort('p', 'output', 'Pad'));
    const d = deps(access);
    startMidiInput(d);
    await settle();

    access.onstatechange?.({ port: pad }); // a connection change of a port present at the grant
    access.plug(new FakePort('o2', 'output', 'Lights'));
    expect(d.announce).not.toHaveBeenCalled();

    const deck = new FakePort('d', 'input', 'Deck X');
    access.plug(deck);
    access.plug(deck);
    expect(d.announce.mock.calls).toEqual([['Deck X']]);

    access.unplug(pad);
    expect(pad.onmidimessage).toBeNull();
    access.plug(pad);
    access.plug(new FakePort('n', 'input', null));
    expect(d.announce.mock.calls).toEqual([['Deck X'], ['Pad'], ['A new MIDI device']]);

    // Re-connected ports keep exactly one handler.
    bind('stop');
    pad.play(0x90, 36, 100);
    expect(d.dispatch).toHaveBeenCalledTimes(1);
  });
});

describe('messages', () => {
  async function running() {
    const pad = new FakePort('p', 'input', 'Pad');
    const d = deps(fakeAccess(pad));
    startMidiInput(d);
    await settle();
    return { pad, d };
  }

  it('learn ignores a release and binds the next message without firing it', async () => {
    const { pad, d } = await running();
    useMidi.getState().setLearnTarget('pad_0');
    pad.play(0x80, 36, 64);
    expect(useMidi.getState().bindings).toEqual([]);
    expect(useMidi.getState().lastEvent).toEqual({
      kind: 'note',
      number: 36,
      channel: 0,
      value: 64,
      device: 'Pad',
    });
    pad.play(0x90, 36, 100);
    expect(useMidi.getState().bindings).toEqual([
      { id: expect.any(String), deviceName: 'Pad', kind: 'note', number: 36, channel: 0, action: 'pad_0' },
    ]);
    expect(useMidi.getState().learnTarget).toBeNull();
    expect(d.dispatch).not.toHaveBeenCalled();
  });

  it('a bound note plays on its press and hands its release to the pad trigger; a release never dispatches', async () => {
    const { pad, d } = await running();
    banks[1][2] = userPad(banks[1][2], { id: 7, mode: 'hold' });
    banks[1][3] = userPad(banks[1][3], { mode: 'one_shot' });
    activeBank = 1;
    bind('pad_2', 36);
    bind('pad_3', 37);
    pad.play(0x90, 36, 100);
    expect(d.dispatch).toHaveBeenCalledWith('pad_2', 100);
    pad.play(0x90, 36, 0);
    pad.play(0x80, 37, 64);
    expect(d.release.mock.calls).toEqual([['pad_2'], ['pad_3']]);
    expect(d.dispatch).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a control at 0', [0xb0, 7, 0], 0],
    ['a control at 127', [0xb0, 7, 127], 127],
  ])('%s fires its action with that value', async (_what, message, value) => {
    const { pad, d } = await running();
    bind('master_vol_abs', 7, 'cc');
    pad.play(...message);
    expect(d.dispatch).toHaveBeenCalledWith('master_vol_abs', value);
  });

  it('a one-byte message changes nothing; program change and pitch bend are controls', async () => {
    const { pad, d } = await running();
    pad.play(0xf8);
    expect(useMidi.getState().lastEvent).toBeNull();
    bind('next', 5, 'cc');
    pad.play(0xc0, 5);
    expect(d.dispatch).toHaveBeenCalledWith('next', 0);
    pad.play(0xe0, 0, 64);
    expect(useMidi.getState().lastEvent).toEqual({
      kind: 'cc',
      number: 0,
      channel: 0,
      value: 64,
      device: 'Pad',
    });
  });

  it('of two bindings for one control only the first fires', async () => {
    const { pad, d } = await running();
    const control = { deviceName: 'Pad', kind: 'note' as const, number: 36, channel: 0 };
    useMidi.getState().setAllBindings([
      { ...control, id: 'a', action: 'stop' },
      { ...control, id: 'b', action: 'next' },
    ]);
    pad.play(0x90, 36, 1);
    expect(d.dispatch.mock.calls).toEqual([['stop', 1]]);
  });
});

describe('pad lights', () => {
  async function lit() {
    const output = new FakePort('o', 'output', 'Pad');
    const access = fakeAccess(new FakePort('i', 'input', 'Pad'), output);
    startMidiInput(deps(access));
    await settle();
    return { output, access };
  }

  it('sends a light once while nothing changes, and blinks a sounding pad', async () => {
    banks[0][0] = userPad(banks[0][0], { color: '#3B82F6' });
    bind('pad_0', 36);
    const { output } = await lit();
    await vi.advanceTimersByTimeAsync(1000);
    expect(output.sent).toEqual([[0x90, 36, 41]]);

    output.sent = [];
    playing = [`0-${banks[0][0].id}`];
    vi.setSystemTime(1000); // the blink is on for the first 250 ms of every 500
    await vi.advanceTimersByTimeAsync(900);
    expect(output.sent).toEqual([
      [0x90, 36, 127],
      [0x90, 36, 0],
      [0x90, 36, 127],
      [0x90, 36, 0],
    ]);
  });

  it('an emptied pad goes dark; a bank switch shows the new bank', async () => {
    banks[0][0] = userPad(banks[0][0], { color: '#fff' });
    banks[1][0] = userPad(banks[1][0], { color: '#ff0000' });
    bind('pad_0', 36);
    const { output } = await lit();
    await vi.advanceTimersByTimeAsync(50);
    activeBank = 1;
    await vi.advanceTimersByTimeAsync(50);
    banks[1][0] = createBank()[0];
    await vi.advanceTimersByTimeAsync(50);
    expect(output.sent).toEqual([
      [0x90, 36, 3],
      [0x90, 36, 5],
      [0x90, 36, 0],
    ]);
  });

  it('without an output, or when sending throws, remembers nothing and tries again', async () => {
    banks[0][0] = userPad(banks[0][0], { color: '#00ff00' });
    banks[0][1] = userPad(banks[0][1], { color: '#0000ff' });
    bind('pad_0', 36, 'note', 'Other');
    useMidi
      .getState()
      .setBinding({ deviceName: 'Pad', kind: 'note', number: 40, channel: 2, action: 'pad_1' });
    const { output, access } = await lit();
    output.failing = true;
    await vi.advanceTimersByTimeAsync(200);
    expect(output.sent).toEqual([]);
    output.failing = false;
    const other = new FakePort('x', 'output', 'Other');
    access.plug(other);
    await vi.advanceTimersByTimeAsync(200);
    expect(output.sent).toEqual([[0x92, 40, 45]]);
    expect(other.sent).toEqual([[0x90, 36, 21]]);
  });
});
