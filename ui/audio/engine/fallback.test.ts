import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FallbackVoice } from './fallback';

const SHELL = Symbol.for('shell.bridge');

/** The parts of a media element a fallback voice touches, recording what it was asked. */
function fakeElement(refusal?: DOMException) {
  const listeners: Record<string, () => void> = {};
  const attrs = new Map<string, string>();
  return {
    calls: [] as string[],
    get src() {
      return attrs.get('src') ?? '';
    },
    set src(v: string) {
      attrs.set('src', v);
      this.calls.push(`src ${v}`);
    },
    load() {
      this.calls.push('load');
    },
    error: null as { code: number; message: string } | null,
    play() {
      this.calls.push('play');
      return refusal ? Promise.reject(refusal) : Promise.resolve();
    },
    pause() {
      this.calls.push('pause');
    },
    hasAttribute: (name: string) => attrs.has(name),
    removeAttribute: (name: string) => void attrs.delete(name),
    addEventListener: (type: string, fn: () => void) => void (listeners[type] = fn),
    fire: (type: string) => listeners[type]?.(),
  };
}

function voice(onEnded = () => undefined, refusal?: DOMException, onFailed?: (reason: string) => void) {
  const el = fakeElement(refusal);
  return { el, voice: new FallbackVoice(el as unknown as HTMLAudioElement, onEnded, onFailed) };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

beforeEach(() => {
  vi.stubGlobal(
    'fetch',
    vi.fn(() => Promise.resolve({ blob: () => Promise.resolve(new Blob(['x'])) })),
  );
  URL.createObjectURL = vi.fn(() => 'blob:made-1');
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => {
  delete (globalThis as Record<symbol, unknown>)[SHELL];
  vi.unstubAllGlobals();
});

describe('FallbackVoice addresses', () => {
  it.each([
    { source: 'http://asset.localhost/%2Fa.wav', shell: true, src: 'http://asset.localhost/%2Fa.wav' },
    { source: 'blob:halvix://localhost/42', shell: true, src: 'blob:halvix://localhost/42' },
    { source: '/home/op/a.wav', shell: false, src: '/home/op/a.wav' },
    { source: 'asset://localhost/%2Fa.wav', shell: false, src: 'asset://localhost/%2Fa.wav' },
  ])('$source inside the shell: $shell plays $src', ({ source, shell, src }) => {
    if (shell) (globalThis as Record<symbol, unknown>)[SHELL] = { invoke: vi.fn() };
    const { el, voice: v } = voice();
    v.start(source);
    expect(el.calls).toEqual([`src ${src}`, 'load', 'play']);
  });

  // The webview's media player cannot load the shell's schemes: their bytes go through a blob.
  it.each([
    {
      source: '/home/op/Sounds/air horn.wav',
      fetched: 'asset://localhost/%2Fhome%2Fop%2FSounds%2Fair%20horn.wav',
    },
    { source: 'asset://localhost/%2Fhome%2Fop%2Fa.wav', fetched: 'asset://localhost/%2Fhome%2Fop%2Fa.wav' },
  ])(
    'inside the shell $source is fetched from $fetched and played as a blob',
    async ({ source, fetched }) => {
      (globalThis as Record<symbol, unknown>)[SHELL] = { invoke: vi.fn() };
      const { el, voice: v } = voice();
      v.start(source);
      expect(el.calls).toEqual([]);
      await flush();
      expect(fetch).toHaveBeenCalledWith(fetched);
      expect(el.calls).toEqual(['src blob:made-1', 'load', 'play']);
    },
  );

  it('plays a data URL through a blob and releases the blob when it ends', async () => {
    const ended = vi.fn();
    const { el, voice: v } = voice(ended);
    v.start('data:audio/wav;base64,AAAA');
    expect(el.calls).toEqual([]);
    await flush();
    expect(el.calls).toEqual(['src blob:made-1', 'load', 'play']);
    el.fire('ended');
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:made-1');
    expect(ended).toHaveBeenCalledTimes(1);
  });

  it('plays the data URL itself when it cannot be made a blob', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(() => Promise.reject(new TypeError('bad'))),
    );
    const { el, voice: v } = voice();
    v.start('data:audio/wav;base64,AAAA');
    await flush();
    expect(el.calls).toEqual(['src data:audio/wav;base64,AAAA', 'load', 'play']);
  });

  it('never starts when stopped before its blob is ready', async () => {
    const { el, voice: v } = voice();
    v.start('data:audio/wav;base64,AAAA');
    v.stop();
    await flush();
    expect(el.calls).toEqual(['pause']);
    expect(URL.createObjectURL).not.toHaveBeenCalled();
  });

  it('drops its source and releases its blob when stopped while playing', async () => {
    const { el, voice: v } = voice();
    v.start('data:audio/wav;base64,AAAA');
    await flush();
    el.calls = [];
    v.stop();
    expect(el.calls).toEqual(['pause', 'load']);
    expect(el.hasAttribute('src')).toBe(false);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:made-1');
  });
});

describe('FallbackVoice that cannot play', () => {
  const missing = { code: 4, message: 'MEDIA_ELEMENT_ERROR: Format error' };
  it.each([
    {
      name: 'a missing or unsupported file',
      refusal: new DOMException('no supported source', 'NotSupportedError'),
      error: missing,
      reason: 'the file is missing or its format is not supported',
    },
    {
      name: 'a file that will not decode',
      refusal: new DOMException('decode', 'NotSupportedError'),
      error: { code: 3, message: '' },
      reason: 'the audio could not be decoded',
    },
    {
      name: 'a play the webview refuses',
      refusal: new DOMException('no gesture', 'NotAllowedError'),
      error: null,
      reason: 'the webview does not allow it to play',
    },
  ])('$name ends the voice once, saying why', async ({ refusal, error, reason }) => {
    const ended = vi.fn();
    const failed = vi.fn();
    const { el, voice: v } = voice(ended, refusal, failed);
    el.error = error;
    v.start('/home/op/gone.wav');
    // A refused play leaves no media error and fires no error event.
    if (error) el.fire('error');
    await flush();
    expect(failed.mock.calls).toEqual([[reason]]);
    expect(ended).not.toHaveBeenCalled();
    // Ended already: a later stop touches nothing.
    el.calls = [];
    v.stop();
    expect(el.calls).toEqual([]);
  });

  it('an error after a stop is not reported', async () => {
    const failed = vi.fn();
    const { el, voice: v } = voice(undefined, undefined, failed);
    v.start('/home/op/a.wav');
    v.stop();
    el.error = missing;
    el.fire('error');
    await flush();
    expect(failed).not.toHaveBeenCalled();
  });
});
