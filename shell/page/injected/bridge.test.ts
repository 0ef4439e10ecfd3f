import { describe, expect, it, vi } from 'vitest';
import { runScript } from './runScript';
import source from './bridge.js?raw';

interface Bridge {
  invoke(name: unknown, args?: unknown): Promise<unknown>;
  listen(event: string, handler: (e: unknown) => void): number;
  unlisten(id: number): void;
  __emit(event: string, payload: unknown): void;
  onBeforeEnd(handler: () => unknown): () => void;
  __beforeEnd(): Promise<void>;
}

interface Sent {
  url: string;
  body: Uint8Array;
}

const config = {
  global: '__APP__',
  base: 'app://localhost/__ipc/',
  token: 't0k',
};

// A page with the bridge installed; `answer` stands in for the shell's replies.
function page(answer: (sent: Sent) => Response | Promise<Response> = () => reply('json', 'null')) {
  const win: Record<string | symbol, unknown> = {};
  const sent: Sent[] = [];
  const fetch = async (url: string, init: { method: string; body: Uint8Array }) => {
    expect(init.method).toBe('POST');
    sent.push({ url, body: init.body });
    return answer(sent[sent.length - 1]);
  };
  runScript(source, { window: win, fetch, config });
  return { win, sent, bridge: win[Symbol.for('shell.bridge')] as Bridge };
}

function reply(kind: string | null, body: BodyInit, status = 200): Response {
  return new Response(body, {
    status,
    headers: kind ? { 'X-Shell-Reply': kind } : {},
  });
}

// The JSON head of a call and the attachments its byte references point at.
function decode({ url, body }: Sent) {
  const n = Number(new URL(url.replace('app:', 'http:')).searchParams.get('n'));
  const args = JSON.parse(new TextDecoder().decode(body.subarray(0, n)));
  return { args, rest: body.subarray(n) };
}

describe('the bridge', () => {
  it('is one frozen object, under its own name and the shell symbol, that a second run leaves alone', () => {
    const { win, bridge } = page();
    expect(win.__APP__).toBe(bridge);
    expect(Object.isFrozen(bridge)).toBe(true);
    expect(() => {
      win.__APP__ = {};
    }).toThrow();
    runScript(source, {
      window: win,
      fetch,
      config: { ...config, global: '__OTHER__' },
    });
    expect(win.__OTHER__).toBeUndefined();
  });

  it('sends the command name in the address and the arguments as JSON with typed arrays as raw bytes', async () => {
    const { bridge, sent } = page();
    const pcm = new Int16Array([1, -1]);
    await bridge.invoke('plugin:fs|write file', {
      path: '/a b',
      data: new Uint8Array([7, 8, 9]),
      pcm,
      n: 3,
    });
    expect(sent[0].url).toMatch(/^app:\/\/localhost\/__ipc\/t0k\/plugin%3Afs%7Cwrite%20file\?k=json&n=\d+$/);
    const { args, rest } = decode(sent[0]);
    expect(args).toEqual({
      path: '/a b',
      data: { __shell_bytes__: [0, 3] },
      pcm: { __shell_bytes__: [3, 4] },
      n: 3,
    });
    expect([...rest]).toEqual([7, 8, 9, ...new Uint8Array(pcm.buffer)]);
  });

  it('sends bytes given as the whole argument raw, and no arguments as an empty object', async () => {
    const { bridge, sent } = page();
    await bridge.invoke('upload', new Uint8Array([1, 2]).buffer);
    await bridge.invoke('ping');
    expect(sent[0].url).toMatch(/\?k=raw$/);
    expect([...sent[0].body]).toEqual([1, 2]);
    expect(decode(sent[1]).args).toEqual({});
  });

  it.each([
    ['json', () => reply('json', '{"a":[1]}'), { resolves: { a: [1] } }],
    ['bytes', () => reply('bytes', new Uint8Array([0, 255])), { resolves: new Uint8Array([0, 255]) }],
    ['error', () => reply('error', 'forbidden path: /x'), { rejects: 'forbidden path: /x' }],
    ['no kind', () => reply(null, '', 500), { rejects: 'the shell did not answer: status 500' }],
    [
      'no answer',
      () => Promise.reject(new TypeError('Load failed')),
      { rejects: 'the shell did not answer: TypeError: Load failed' },
    ],
  ])('settles a %s reply', async (_kind, answer, expected) => {
    const { bridge } = page(answer);
    const call = bridge.invoke('cmd', {});
    if ('resolves' in expected) await expect(call).resolves.toEqual(expected.resolves);
    else await expect(call).rejects.toBe(expected.rejects);
  });

  it('refuses a name that is not a text and arguments that cannot be sent, without calling the shell', async () => {
    const { bridge, sent } = page();
    await expect(bridge.invoke(5)).rejects.toBe('command name must be a string');
    const loop: Record<string, unknown> = {};
    loop.self = loop;
    await expect(bridge.invoke('cmd', loop)).rejects.toMatch(/^arguments cannot be sent: /);
    expect(sent).toEqual([]);
  });

  it('hands events to the listeners of that name until they unlisten, past a listener that throws', () => {
    const { bridge } = page();
    const seen: unknown[] = [];
    const failing = bridge.listen('tick', () => {
      throw new Error('listener failed');
    });
    const id = bridge.listen('tick', (e) => seen.push(e));
    bridge.listen('other', (e) => seen.push(e));
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge.__emit('tick', 1);
    bridge.unlisten(id);
    bridge.__emit('tick', 2);
    expect(logged).toHaveBeenCalledTimes(2); // the failing listener, at both events
    logged.mockRestore();
    expect(failing).not.toBe(id);
    expect(seen).toEqual([{ event: 'tick', id, payload: 1 }]);
  });

  it('before the end awaits every handler still registered, also past one that fails', async () => {
    const { bridge } = page();
    const order: string[] = [];
    let finish!: () => void;
    bridge.onBeforeEnd(
      () =>
        new Promise<void>((resolve) => {
          finish = () => {
            order.push('slow');
            resolve();
          };
        }),
    );
    bridge.onBeforeEnd(() => {
      throw new Error('broken');
    });
    const removed = bridge.onBeforeEnd(() => order.push('removed'));
    removed();
    let ended = false;
    const end = bridge.__beforeEnd().then(() => (ended = true));
    await Promise.resolve();
    expect(ended).toBe(false);
    finish();
    await end;
    expect(order).toEqual(['slow']);
  });
});
