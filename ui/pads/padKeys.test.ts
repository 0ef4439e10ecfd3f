import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createActionRegistry } from '../control/actions';
import { createBank, usePads, type PadMode } from '../store/pads';
import { createPadTrigger, padHandler } from './padTrigger';

/** The `pad_<n>` actions of keys and controllers, over fakes of the engine, the decode cache and the deck. */
function world(decode: (url: string) => Promise<AudioBuffer> = () => Promise.resolve({} as AudioBuffer)) {
  const log: string[] = [];
  const note =
    (name: string) =>
    (...args: unknown[]) =>
      void log.push(`${name}(${args.join(',')})`);
  const engine = {
    stopSfxByPadId: vi.fn((key: string) => (note('stopSfxByPadId')(key), false)),
    stopAllSfx: vi.fn(note('stopAllSfx')),
    playSfx: vi.fn((_b: AudioBuffer, _s: unknown, mode: string, key: string) => note('playSfx')(mode, key)),
    playDataUrl: vi.fn((url: string, _s: unknown, mode: string, key: string) =>
      note('playDataUrl')(url, mode, key),
    ),
  };
  const registry = createActionRegistry();
  const trigger = createPadTrigger({
    engine,
    loadBuffer: decode,
    stopDeck: note('stopDeck'),
    pads: () => usePads.getState(),
  });
  registry.handle({ pad: padHandler(trigger) });
  return {
    log,
    engine,
    run: (id: string) => registry.run(id, { phase: 'press' }),
    release: (id: string) => registry.run(id, { phase: 'release' }),
  };
}

const settled = () => new Promise((resolve) => setTimeout(resolve));

function padAt(position: number, mode: PadMode, dataUrl = `blob:${position}`, bank = 0) {
  usePads.getState().setPad(bank, position, {
    mode,
    source: { kind: 'user', name: 'p', dataUrl, duration: 0, size: '1 KB', date: '', badge: 'audio' },
  });
}

beforeEach(() => {
  usePads.setState({ ...usePads.getInitialState(), banks: [createBank(), createBank()] }, true);
  vi.restoreAllMocks();
});

describe('pad actions of keys and controllers', () => {
  it.each([
    ['pad_3', () => padAt(3, 'one_shot'), ['stopSfxByPadId(0-3)', 'playSfx(one_shot,0-3)']],
    [
      'pad_5',
      () => padAt(5, 'kill'),
      ['stopSfxByPadId(0-5)', 'stopDeck()', 'stopAllSfx()', 'playSfx(one_shot,0-5)'],
    ],
    ['pad_6', () => padAt(6, 'drop'), ['stopSfxByPadId(0-6)', 'playSfx(one_shot,0-6)']],
    ['pad_7', () => padAt(7, 'kill', ''), ['stopSfxByPadId(0-7)', 'stopDeck()', 'stopAllSfx()']], // missing audio
    ['pad_3x', () => padAt(3, 'one_shot'), []],
    ['pad_', () => padAt(0, 'one_shot'), []],
    ['pad_16', () => {}, []],
    ['pad_0', () => {}, []], // an empty pad
  ] as const)('%s', async (id, given, log) => {
    const w = world();
    given();
    w.run(id);
    await settled();
    expect(w.log).toEqual(log);
    expect(usePads.getState().selectedPad).toBe(0);
  });

  it('a hold pad plays while held; its release stops it, and a release before the decode ends drops the start', async () => {
    let finish!: (b: AudioBuffer) => void;
    const w = world(() => new Promise((r) => (finish = r)));
    padAt(4, 'hold');
    w.run('pad_4');
    finish({} as AudioBuffer);
    await settled();
    w.release('pad_4');
    expect(w.log).toEqual(['stopSfxByPadId(0-4)', 'playSfx(hold,0-4)', 'stopSfxByPadId(0-4)']);

    w.log.length = 0;
    w.run('pad_4');
    w.release('pad_4');
    finish({} as AudioBuffer);
    await settled();
    expect(w.log).toEqual(['stopSfxByPadId(0-4)', 'stopSfxByPadId(0-4)']);
  });

  it('a release stops the hold pad at that position of the bank active now', async () => {
    const w = world();
    padAt(2, 'hold');
    padAt(2, 'hold', 'blob:other', 1);
    w.run('pad_2');
    await settled();
    usePads.getState().setActiveBank(1);
    w.release('pad_2');
    expect(w.log.at(-1)).toBe('stopSfxByPadId(1-2)');
  });

  it('the voice key is that of the bank active at the trigger, although the decode ends after a switch', async () => {
    let finish!: (b: AudioBuffer) => void;
    const w = world(() => new Promise((r) => (finish = r)));
    padAt(1, 'one_shot');
    w.run('pad_1');
    usePads.getState().setActiveBank(1);
    finish({} as AudioBuffer);
    await settled();
    expect(w.log).toEqual(['stopSfxByPadId(0-1)', 'playSfx(one_shot,0-1)']);
  });

  it('a rejected decode falls back to the media element; nothing reaches the caller', async () => {
    const w = world(() => Promise.reject(new Error('Unable to decode audio data')));
    padAt(2, 'one_shot', 'asset://localhost/x.wav');
    expect(w.run('pad_2')).toBe(true);
    await settled();
    expect(w.log).toEqual(['stopSfxByPadId(0-2)', 'playDataUrl(asset://localhost/x.wav,one_shot,0-2)']);
  });

  it('an engine that throws, at once or after the decode, is caught and logged', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const w = world();
    padAt(2, 'one_shot');
    w.engine.playSfx.mockImplementation(() => {
      throw new Error('no context');
    });
    w.run('pad_2');
    await settled();
    w.engine.stopSfxByPadId.mockImplementation(() => {
      throw new Error('closed');
    });
    expect(() => w.run('pad_2')).not.toThrow();
    await settled();
    expect(warn).toHaveBeenCalledWith('Action pad_2 failed:', expect.any(Error));
  });
});
