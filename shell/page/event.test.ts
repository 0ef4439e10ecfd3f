import { afterEach, describe, expect, it } from 'vitest';
import type { ShellBridge, ShellEvent } from './core';
import { emit, emitTo, listen, once } from './event';

const KEY = Symbol.for('shell.bridge');
type Handler = (e: ShellEvent<unknown>) => void;

// A stand-in for the shell's bridge whose registration answers come when the test says.
function fakeBridge(answer: (name: string, args: unknown) => Promise<unknown> = () => Promise.resolve(null)) {
  const listeners = new Map<number, { event: string; handler: Handler }>();
  const calls: Array<[string, unknown]> = [];
  let next = 1;
  const bridge: ShellBridge = {
    invoke: (name, args) => {
      calls.push([name, args]);
      return answer(name, args);
    },
    listen: (event, handler) => {
      listeners.set(next, { event, handler });
      return next++;
    },
    unlisten: (id) => void listeners.delete(id),
  };
  (globalThis as Record<symbol, unknown>)[KEY] = bridge;
  const fire = (event: string, payload: unknown) => {
    for (const [id, l] of [...listeners]) if (l.event === event) l.handler({ event, id, payload });
  };
  return { listeners, calls, fire };
}

afterEach(() => {
  delete (globalThis as Record<symbol, unknown>)[KEY];
});

describe('listen', () => {
  it('registers with the shell, hands over payloads and unregisters on unlisten', async () => {
    const b = fakeBridge();
    const seen: unknown[] = [];
    const off = await listen<number>('tick', (e) => seen.push(e.payload));
    expect(b.calls).toEqual([['plugin:event|listen', { event: 'tick', handler: 1 }]]);
    b.fire('tick', 5);
    off();
    b.fire('tick', 6);
    expect(seen).toEqual([5]);
    expect(b.calls[1]).toEqual(['plugin:event|unlisten', { event: 'tick', eventId: 1 }]);
  });

  it('rejects with the shell refusal and keeps no listener when the shell refuses', async () => {
    const b = fakeBridge(() => Promise.reject('event.listen not allowed'));
    await expect(listen('tick', () => {})).rejects.toBe('event.listen not allowed');
    expect(b.listeners.size).toBe(0);
  });
});

describe('once', () => {
  it('delivers exactly one event, also when it arrives before the registration answers', async () => {
    let answer: (v: unknown) => void = () => {};
    const b = fakeBridge(() => new Promise((r) => (answer = r)));
    const seen: unknown[] = [];
    const pending = once('close', (e) => seen.push(e.payload));
    b.fire('close', 'early');
    b.fire('close', 'second');
    answer(null);
    await pending;
    b.fire('close', 'late');
    expect(seen).toEqual(['early']);
    expect(b.listeners.size).toBe(0);
  });
});

describe('emit', () => {
  it('sends the event and its payload, null when absent', async () => {
    const b = fakeBridge();
    await emit('ping', { n: 1 });
    await emitTo('main', 'ping');
    expect(b.calls).toEqual([
      ['plugin:event|emit', { event: 'ping', payload: { n: 1 } }],
      ['plugin:event|emit_to', { target: 'main', event: 'ping', payload: null }],
    ]);
  });
});
