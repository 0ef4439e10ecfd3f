import { describe, expect, it, vi } from 'vitest';
import { createBank, type Bank, type PadMode } from '../store/pads';
import { createPadTrigger } from './padTrigger';

function setup(modes: Partial<Record<number, PadMode>>, decode?: () => Promise<AudioBuffer>) {
  const banks: Bank[] = [createBank(), createBank()];
  for (const bank of banks)
    bank.forEach((pad, i) => {
      pad.source = {
        kind: 'user',
        name: 'a',
        dataUrl: `u${i}`,
        duration: 0,
        size: '1 KB',
        date: '',
        badge: '',
      };
      pad.mode = modes[i] ?? 'one_shot';
    });
  const sounding = new Set<string>();
  const engine = {
    stopSfxByPadId: vi.fn((key: string) => sounding.delete(key)),
    stopAllSfx: vi.fn(() => sounding.clear()),
    playSfx: vi.fn((_b: AudioBuffer, _s: unknown, _m: string, key: string) => void sounding.add(key)),
    playDataUrl: vi.fn(
      (_u: string, _s: unknown, _m: string, key: string, _failed?: (reason: string) => void) =>
        void sounding.add(key),
    ),
  };
  const faults = new Map<string, string>();
  const state = { banks, activeBank: 0, selectPad: vi.fn() };
  const stopDeck = vi.fn();
  const buffer = {} as AudioBuffer;
  const trigger = createPadTrigger({
    engine,
    stopDeck,
    loadBuffer: decode ?? (() => Promise.resolve(buffer)),
    pads: () => state,
    faults: {
      report: (key, url, reason) => void faults.set(key, `${url}: ${reason}`),
      clear: (key) => void faults.delete(key),
    },
  });
  return { trigger, engine, state, stopDeck, sounding, banks, buffer, faults };
}

describe('pointer triggering', () => {
  it('a one-shot press selects the pad and restarts it when it sounds', async () => {
    const t = setup({});
    await t.trigger.trigger(2);
    expect(t.state.selectPad).toHaveBeenCalledWith(2);
    expect(t.engine.playSfx).toHaveBeenCalledWith(t.buffer, t.banks[0][2].settings, 'one_shot', '0-2');
    await t.trigger.trigger(2);
    expect(t.engine.stopSfxByPadId).toHaveReturnedWith(true);
    expect(t.engine.playSfx).toHaveBeenCalledTimes(2);
  });

  it('a loop press starts it, the next press only stops it', async () => {
    const t = setup({ 0: 'loop' });
    await t.trigger.trigger(0);
    expect(t.engine.playSfx).toHaveBeenLastCalledWith(t.buffer, expect.anything(), 'loop', '0-0');
    await t.trigger.trigger(0);
    expect(t.engine.playSfx).toHaveBeenCalledTimes(1);
    expect(t.sounding.has('0-0')).toBe(false);
  });

  it('a kill pad stops the deck and every effect, then plays as a one-shot', async () => {
    const t = setup({ 3: 'kill' });
    t.sounding.add('1-5');
    await t.trigger.trigger(3);
    expect(t.stopDeck).toHaveBeenCalled();
    expect(t.engine.stopAllSfx).toHaveBeenCalled();
    expect([...t.sounding]).toEqual(['0-3']);
    expect(t.engine.playSfx).toHaveBeenLastCalledWith(t.buffer, expect.anything(), 'one_shot', '0-3');
  });

  it('a drop pad stops the deck and the other drop pads of every bank, nothing else', async () => {
    const t = setup({ 1: 'drop', 2: 'drop' });
    ['0-2', '1-1', '0-5'].forEach((k) => t.sounding.add(k));
    await t.trigger.trigger(1);
    expect(t.stopDeck).toHaveBeenCalled();
    expect([...t.sounding].sort()).toEqual(['0-1', '0-5']);
  });

  it('a hold pad released while it decodes never sounds; released while sounding it stops', async () => {
    let finish!: (b: AudioBuffer) => void;
    const t = setup({ 4: 'hold' }, () => new Promise((r) => (finish = r)));
    const press = t.trigger.trigger(4);
    t.trigger.release(4);
    finish({} as AudioBuffer);
    await press;
    expect(t.engine.playSfx).not.toHaveBeenCalled();

    const again = t.trigger.trigger(4);
    finish({} as AudioBuffer);
    await again;
    expect(t.sounding.has('0-4')).toBe(true);
    t.trigger.release(4);
    expect(t.sounding.has('0-4')).toBe(false);
  });

  it('a release of a pad in another mode does nothing', async () => {
    const t = setup({});
    await t.trigger.trigger(0);
    t.trigger.release(0);
    expect(t.sounding.has('0-0')).toBe(true);
  });

  it('two presses during one decode play once', async () => {
    let finish!: (b: AudioBuffer) => void;
    const decoding = new Promise<AudioBuffer>((r) => (finish = r));
    const t = setup({}, () => decoding);
    const both = Promise.all([t.trigger.trigger(0), t.trigger.trigger(0)]);
    finish({} as AudioBuffer);
    await both;
    expect(t.engine.playSfx).toHaveBeenCalledTimes(1);
  });

  it('falls back to the media element when decoding fails; its failure is dropped', async () => {
    const t = setup({}, () => Promise.reject(new Error('bad')));
    t.engine.playDataUrl.mockImplementationOnce(() => {
      throw new Error('no element');
    });
    await expect(t.trigger.trigger(0)).resolves.toBeUndefined();
    await t.trigger.trigger(0);
    expect(t.engine.playDataUrl).toHaveBeenLastCalledWith(
      'u0',
      expect.anything(),
      'one_shot',
      '0-0',
      expect.any(Function),
    );
  });

  it('a pad whose fallback cannot play is reported with its audio and why; the next press clears it', async () => {
    const t = setup({}, () => Promise.reject(new Error('Failed to decode audio data.')));
    t.engine.playDataUrl.mockImplementationOnce(
      (_u, _s, _m, _k, failed) => void failed?.('the file is missing'),
    );
    await t.trigger.trigger(3);
    expect([...t.faults]).toEqual([['0-3', 'u3: the file is missing']]);
    await t.trigger.trigger(3);
    expect(t.faults.size).toBe(0);
  });

  it('missing audio on a kill pad still stops everything but plays nothing', async () => {
    const t = setup({ 0: 'kill' });
    t.banks[0][0].source = {
      kind: 'user',
      name: 'a',
      dataUrl: '',
      duration: 0,
      size: '',
      date: '',
      badge: '',
    };
    t.sounding.add('0-9');
    await t.trigger.trigger(0);
    expect(t.engine.stopAllSfx).toHaveBeenCalled();
    expect(t.sounding.size).toBe(0);
    expect(t.engine.playSfx).not.toHaveBeenCalled();
  });

  it('an empty pad only selects', async () => {
    const t = setup({ 0: 'kill' });
    t.banks[0][0].source = { kind: 'empty' };
    await t.trigger.trigger(0);
    expect(t.state.selectPad).toHaveBeenCalledWith(0);
    expect(t.stopDeck).not.toHaveBeenCalled();
  });
});

describe('key and controller triggering', () => {
  it('selects nothing; a drop pad stops neither the deck nor the other drop pads', async () => {
    const t = setup({ 1: 'drop', 2: 'drop' });
    t.sounding.add('0-2');
    await t.trigger.fire(1);
    expect(t.state.selectPad).not.toHaveBeenCalled();
    expect(t.stopDeck).not.toHaveBeenCalled();
    expect([...t.sounding].sort()).toEqual(['0-1', '0-2']);
    expect(t.engine.playSfx).toHaveBeenLastCalledWith(t.buffer, expect.anything(), 'one_shot', '0-1');
  });

  it('shares the loop toggle with the pointer: a key stops the loop a press started', async () => {
    const t = setup({ 0: 'loop' });
    await t.trigger.trigger(0);
    await t.trigger.fire(0);
    expect(t.sounding.has('0-0')).toBe(false);
    await t.trigger.fire(0);
    expect(t.sounding.has('0-0')).toBe(true);
  });
});
