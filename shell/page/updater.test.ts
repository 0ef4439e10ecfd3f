import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ShellBridge, ShellEvent } from './core';
import { check, type DownloadEvent } from './updater';

const KEY = Symbol.for('shell.bridge');

type Handler = (e: ShellEvent<unknown>) => void;

// A stand-in for the shell's bridge: answers calls with `answer` and lets the test emit events.
function fakeBridge(answer: (name: string, args: Record<string, unknown>) => Promise<unknown>) {
  const listeners = new Map<number, { event: string; handler: Handler }>();
  let next = 1;
  const emit = (event: string, payload: unknown) => {
    for (const [id, l] of listeners) if (l.event === event) l.handler({ event, id, payload });
  };
  const bridge: ShellBridge = {
    // Listener registrations with the shell answer at once; the rest goes to the test.
    invoke: (name, args) =>
      name.startsWith('plugin:event|')
        ? Promise.resolve(null)
        : answer(name, (args ?? {}) as Record<string, unknown>),
    listen: (event, handler) => {
      listeners.set(next, { event, handler });
      return next++;
    },
    unlisten: (id) => void listeners.delete(id),
  };
  (globalThis as Record<symbol, unknown>)[KEY] = bridge;
  return { emit, listeners };
}

const META = {
  rid: 7,
  available: true,
  currentVersion: '1.1.6',
  version: '9.9.9',
  date: null,
  body: 'Notes',
  rawJson: { version: '9.9.9' },
};

afterEach(() => {
  delete (globalThis as Record<symbol, unknown>)[KEY];
  vi.useRealTimers();
});

describe('updater page module', () => {
  it('answers null when there is no update and passes rejections through as text', async () => {
    fakeBridge(async () => null);
    expect(await check()).toBeNull();
    fakeBridge(async () => {
      throw 'failed to fetch the update manifest: the update server cannot be reached';
    });
    await expect(check()).rejects.toBe(
      'failed to fetch the update manifest: the update server cannot be reached',
    );
  });

  it('hands the download events of its own channel to the listener, in order, before resolving', async () => {
    const seen: string[] = [];
    const bridge = fakeBridge(async (name, args) => {
      seen.push(name);
      if (name === 'plugin:updater|check') return META;
      expect(args.rid).toBe(7);
      const channel = `updater://progress/${String(args.channel)}`;
      bridge.emit('updater://progress/someone-else', {
        event: 'Progress',
        data: { chunkLength: 99 },
      });
      bridge.emit(channel, { event: 'Started', data: { contentLength: 10 } });
      bridge.emit(channel, { event: 'Progress', data: { chunkLength: 4 } });
      // The last events may arrive after the answer.
      setTimeout(() => {
        bridge.emit(channel, { event: 'Progress', data: { chunkLength: 6 } });
        bridge.emit(channel, { event: 'Finished' });
      }, 5);
      return null;
    });
    const update = await check();
    expect(update).toMatchObject({
      available: true,
      currentVersion: '1.1.6',
      version: '9.9.9',
      body: 'Notes',
    });
    expect(update?.date).toBeUndefined();
    const events: DownloadEvent[] = [];
    await update!.downloadAndInstall((e) => events.push(e));
    expect(seen).toEqual(['plugin:updater|check', 'plugin:updater|download_and_install']);
    expect(events.map((e) => e.event)).toEqual(['Started', 'Progress', 'Progress', 'Finished']);
    expect(bridge.listeners.size).toBe(0);
  });

  it('rejects with the plugin text and stops listening when the install fails', async () => {
    const bridge = fakeBridge(async (name) => {
      if (name === 'plugin:updater|check') return META;
      throw 'the update was not installed: the update signature does not match the downloaded file';
    });
    const update = await check();
    await expect(update!.downloadAndInstall(() => {})).rejects.toMatch(/signature does not match/);
    expect(bridge.listeners.size).toBe(0);
  });

  it('calls without a channel when no listener is given', async () => {
    const args: Record<string, unknown>[] = [];
    fakeBridge(async (name, a) => {
      if (name === 'plugin:updater|check') return META;
      args.push(a);
      return null;
    });
    await (await check())!.downloadAndInstall();
    expect(args).toEqual([{ rid: 7 }]);
  });
});
