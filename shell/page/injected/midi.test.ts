import { describe, expect, it, vi } from 'vitest';
import { runScript } from './runScript';
import source from './midi.js?raw';

interface Port extends EventTarget {
  id: string;
  name: string | null;
  type: 'input' | 'output';
  state: string;
  onmidimessage?: ((e: { data: Uint8Array }) => void) | null;
  send?: (data: number[]) => void;
}
interface Access extends EventTarget {
  inputs: Map<string, Port>;
  outputs: Map<string, Port>;
  sysexEnabled: boolean;
  onstatechange: ((e: { port: Port }) => void) | null;
}
type Report = { port: Record<string, string> } | { message: { id: string; data: number[] } };

const info = (id: string, type: string, name: string, state = 'connected') => ({
  id,
  name,
  type,
  state,
  manufacturer: '',
  version: '',
});

// A page with the script run against a fake bridge; `report` stands in for the shell's events.
function page(ports = [info('pad', 'input', 'Pad'), info('pad', 'output', 'Pad')]) {
  const calls: { name: string; args: unknown }[] = [];
  const handlers: ((e: { payload: Report[] }) => void)[] = [];
  let answer: (name: string) => Promise<unknown> = async (name) =>
    name === 'plugin:midi|open' ? { ports } : null;
  const bridge = {
    invoke: vi.fn((name: string, args: unknown) => {
      calls.push({ name, args });
      return answer(name);
    }),
    listen: (event: string, handler: (e: { payload: Report[] }) => void) => {
      expect(event).toBe('shell:midi');
      handlers.push(handler);
      return handlers.length;
    },
  };
  const win: Record<string | symbol, unknown> = { [Symbol.for('shell.bridge')]: bridge };
  const nav: { requestMIDIAccess?: (o?: { sysex?: boolean }) => Promise<Access> } = {};
  runScript(source, { window: win, navigator: nav });
  return {
    calls,
    request: (o?: { sysex?: boolean }) => nav.requestMIDIAccess!(o),
    report: (...items: Report[]) => handlers.forEach((h) => h({ payload: items })),
    answerWith: (fn: typeof answer) => (answer = fn),
    sends: () => calls.filter((c) => c.name === 'plugin:midi|send').map((c) => c.args),
  };
}

describe('navigator.requestMIDIAccess', () => {
  it('grants the ports present, without system-exclusive', async () => {
    const p = page();
    const access = await p.request();
    expect(access.sysexEnabled).toBe(false);
    expect([...access.inputs.keys()]).toEqual(['pad']);
    expect(access.outputs.get('pad')?.name).toBe('Pad');
    await expect(p.request({ sysex: true })).rejects.toMatchObject({ name: 'NotAllowedError' });
  });

  it('a refused open rejects', async () => {
    const p = page();
    p.answerWith(async () => {
      throw 'midi.open not allowed';
    });
    await expect(p.request()).rejects.toMatchObject({ name: 'NotAllowedError' });
  });

  it('delivers messages to their input, handler or listener', async () => {
    const p = page();
    const access = await p.request();
    const input = access.inputs.get('pad')!;
    const seen: number[][] = [];
    input.onmidimessage = (e) => seen.push([...e.data]);
    input.addEventListener('midimessage', (e) =>
      seen.push([-1, ...(e as unknown as { data: Uint8Array }).data]),
    );
    p.report({ message: { id: 'pad', data: [0x90, 36, 100] } }, { message: { id: 'other', data: [0xf8] } });
    expect(seen).toEqual([
      [0x90, 36, 100],
      [-1, 0x90, 36, 100],
    ]);
    input.onmidimessage = null;
    p.report({ message: { id: 'pad', data: [0x80, 36, 0] } });
    expect(seen).toHaveLength(3);
  });

  it('follows ports coming and going, on the access and the maps', async () => {
    const p = page();
    const access = await p.request();
    const notices: string[] = [];
    access.onstatechange = (e) => notices.push(`${e.port.type} ${e.port.id} ${e.port.state}`);
    p.report(
      { port: info('deck', 'input', 'Deck X') },
      { port: info('pad', 'output', 'Pad', 'disconnected') },
    );
    expect(notices).toEqual(['input deck connected', 'output pad disconnected']);
    expect([...access.inputs.keys()]).toEqual(['pad', 'deck']);
    expect(access.outputs.size).toBe(0);
    // A later grant sees the same port objects, as the shell lists them then.
    p.answerWith(async () => ({ ports: [info('pad', 'input', 'Pad'), info('deck', 'input', 'Deck X')] }));
    const again = await p.request();
    expect(again.inputs.get('deck')).toBe(access.inputs.get('deck'));
    expect(again.outputs.size).toBe(0);
  });

  it('send checks its bytes, refuses a disconnected port and sends in order', async () => {
    const p = page();
    const access = await p.request();
    const out = access.outputs.get('pad')!;
    expect(() => out.send!([0xf0, 1, 0xf7])).toThrow(expect.objectContaining({ name: 'InvalidAccessError' }));
    expect(() => out.send!([0x90, 36, 100, 37, 100])).toThrow(TypeError);
    expect(() => out.send!([0x90, 36])).toThrow(TypeError);
    expect(() => out.send!([0x90, 300, 1])).toThrow(TypeError);
    out.send!([0x90, 36, 41]);
    out.send!([0x90, 36, 127]);
    await vi.waitFor(() => expect(p.sends()).toHaveLength(1));
    expect(p.sends()[0]).toEqual({
      messages: [
        { id: 'pad', data: [0x90, 36, 41] },
        { id: 'pad', data: [0x90, 36, 127] },
      ],
    });
    p.report({ port: info('pad', 'output', 'Pad', 'disconnected') });
    expect(() => out.send!([0x90, 36, 0])).toThrow(expect.objectContaining({ name: 'InvalidStateError' }));
  });
});
