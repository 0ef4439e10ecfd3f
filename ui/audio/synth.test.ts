import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { PIECE_BYTES } from './filePieces';

type Synth = typeof import('./synth');

interface FakeBuffer {
  numberOfChannels: number;
  getChannelData(c: number): Float32Array;
}

function fakeBuffer(...channels: number[][]): FakeBuffer {
  const data = channels.map((c) => Float32Array.from(c));
  return { numberOfChannels: data.length, getChannelData: (c) => data[c] };
}

// What each test can steer: how the fake context decodes, how fetch and the shell answer.
let decode: Mock<(bytes: ArrayBuffer) => Promise<FakeBuffer>>;
let fetchMock: Mock<(url: string) => Promise<unknown>>;
let invokeMock: Mock<(name: string, args?: unknown) => Promise<unknown>>;
let contexts: FakeContext[];

class FakeContext {
  state = 'running';
  resume = vi.fn(() => Promise.resolve());
  constructor(readonly options: unknown) {
    contexts.push(this);
  }
  decodeAudioData(bytes: ArrayBuffer) {
    return decode(bytes);
  }
}

const SHELL = Symbol.for('shell.bridge');

async function freshSynth(opts: { shell?: boolean } = {}): Promise<Synth> {
  vi.resetModules();
  if (opts.shell) {
    (globalThis as Record<symbol, unknown>)[SHELL] = {
      invoke: invokeMock,
      listen: vi.fn(),
      unlisten: vi.fn(),
    };
  }
  return import('./synth');
}

function bytesResponse(bytes: number[]) {
  return { arrayBuffer: () => Promise.resolve(Uint8Array.from(bytes).buffer), status: 200 };
}

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

beforeEach(() => {
  contexts = [];
  decode = vi.fn(() => Promise.resolve(fakeBuffer([0.5])));
  fetchMock = vi.fn(() => Promise.resolve(bytesResponse([1, 2, 3])));
  invokeMock = vi.fn();
  vi.stubGlobal('AudioContext', FakeContext);
  vi.stubGlobal('fetch', fetchMock);
});

afterEach(() => {
  delete (globalThis as Record<symbol, unknown>)[SHELL];
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('getAudioContext', () => {
  it('creates one interactive context and asks a suspended one to resume on every call', async () => {
    const { getAudioContext } = await freshSynth();
    const ctx = getAudioContext() as unknown as FakeContext;
    expect(ctx.options).toEqual({ latencyHint: 'interactive' });
    expect(ctx.resume).not.toHaveBeenCalled();
    ctx.state = 'suspended';
    expect(getAudioContext()).toBe(ctx);
    getAudioContext();
    expect(ctx.resume).toHaveBeenCalledTimes(2);
    expect(contexts).toHaveLength(1);
  });

  it('survives a resume that is refused', async () => {
    const { getAudioContext } = await freshSynth();
    const ctx = getAudioContext() as unknown as FakeContext;
    ctx.state = 'suspended';
    ctx.resume.mockImplementation(() => Promise.reject(new Error('no gesture')));
    expect(() => getAudioContext()).not.toThrow();
  });
});

describe('loadAudioBuffer', () => {
  it('shares one read and one decode between concurrent callers, then answers from the cache', async () => {
    const { loadAudioBuffer } = await freshSynth();
    const decoding = deferred<FakeBuffer>();
    decode.mockImplementation(() => decoding.promise);
    const a = loadAudioBuffer('blob:one');
    const b = loadAudioBuffer('blob:one');
    const other = loadAudioBuffer('blob:two');
    expect(a).toBe(b);
    const buffer = fakeBuffer([0.1]);
    decoding.resolve(buffer);
    expect(await a).toBe(buffer);
    expect(await b).toBe(buffer);
    await other;
    expect(fetchMock.mock.calls.map((c) => c[0])).toEqual(['blob:one', 'blob:two']);

    // Even if the file is gone by now.
    fetchMock.mockImplementation(() => Promise.reject(new TypeError('gone')));
    expect(await loadAudioBuffer('blob:one')).toBe(buffer);
    expect(decode).toHaveBeenCalledTimes(2);
  });

  it('scrubs NaN and infinite samples in every channel before storing', async () => {
    const { loadAudioBuffer } = await freshSynth();
    decode.mockImplementation(() =>
      Promise.resolve(fakeBuffer([0.25, NaN, Infinity, -1], [-Infinity, 0.5, NaN, 1])),
    );
    const buffer = (await loadAudioBuffer('data:audio/wav;base64,AA')) as unknown as FakeBuffer;
    expect(Array.from(buffer.getChannelData(0))).toEqual([0.25, 0, 0, -1]);
    expect(Array.from(buffer.getChannelData(1))).toEqual([0, 0.5, 0, 1]);
  });

  const failures: {
    name: string;
    arrange: () => void;
    error: (e: unknown) => void;
  }[] = [
    {
      name: 'a read that fails rejects with the read error unchanged',
      arrange: () => fetchMock.mockImplementationOnce(() => Promise.reject('No such file or directory')),
      error: (e) => expect(e).toBe('No such file or directory'),
    },
    {
      name: 'bytes that do not decode reject with the decode message',
      arrange: () =>
        decode.mockImplementationOnce(() => Promise.reject(new DOMException('bad', 'EncodingError'))),
      error: (e) => expect((e as Error).message).toBe('Failed to decode audio data.'),
    },
    {
      name: 'no bytes at all reject with the decode message without decoding',
      arrange: () => fetchMock.mockImplementationOnce(() => Promise.resolve(bytesResponse([]))),
      error: (e) => {
        expect((e as Error).message).toBe('Failed to decode audio data.');
        expect(decode).not.toHaveBeenCalled();
      },
    },
  ];

  it.each(failures)('$name, caches nothing and lets the next call try again', async ({ arrange, error }) => {
    const { loadAudioBuffer } = await freshSynth();
    arrange();
    await loadAudioBuffer('blob:x').then(
      () => expect.fail('should reject'),
      (e) => error(e),
    );
    const good = fakeBuffer([0.3]);
    decode.mockImplementation(() => Promise.resolve(good));
    expect(await loadAudioBuffer('blob:x')).toBe(good);
  });

  it('gives up a decode after 10 s counted from the end of the read, and discards a late result', async () => {
    vi.useFakeTimers();
    const { loadAudioBuffer } = await freshSynth();
    const read = deferred<ReturnType<typeof bytesResponse>>();
    fetchMock.mockImplementationOnce(() => read.promise);
    const late = deferred<FakeBuffer>();
    decode.mockImplementationOnce(() => late.promise);

    const attempt = loadAudioBuffer('asset://localhost/slow.wav');
    let settled = false;
    const outcome = attempt.then(
      () => 'resolved',
      (e: Error) => e.message,
    );
    void outcome.finally(() => (settled = true));
    await vi.advanceTimersByTimeAsync(30_000); // a slow read does not count
    read.resolve(bytesResponse([9]));
    await vi.advanceTimersByTimeAsync(9_999);
    expect(decode).toHaveBeenCalledTimes(1);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe('Failed to decode audio data.');

    late.resolve(fakeBuffer([0.9]));
    const fresh = fakeBuffer([0.2]);
    decode.mockImplementation(() => Promise.resolve(fresh));
    expect(await loadAudioBuffer('asset://localhost/slow.wav')).toBe(fresh);
  });

  const routes: { source: string; shell: boolean; native: boolean }[] = [
    { source: '/home/op/sounds/horn.wav', shell: true, native: true },
    { source: 'C:\\sounds\\horn.wav', shell: true, native: true },
    { source: 'asset://localhost/%2Fhome%2Fop%2Fhorn.wav', shell: true, native: false },
    { source: 'http://asset.localhost/%2Fhome%2Fop%2Fhorn.wav', shell: true, native: false },
    { source: 'https://example.org/horn.mp3', shell: true, native: false },
    { source: 'blob:halvix://localhost/1234', shell: true, native: false },
    { source: 'data:audio/wav;base64,UklGRg==', shell: true, native: false },
    { source: '/home/op/sounds/horn.wav', shell: false, native: false },
  ];

  /** A native side holding `file`: its size, and ranges of it as views inside a larger buffer. */
  const nativeFile = (file: Uint8Array) => (command: string, args?: unknown) => {
    if (command === 'audio_file_size') return Promise.resolve(file.length);
    const { offset = 0, length = 0 } = (args ?? {}) as Record<string, number>;
    const padded = new Uint8Array(length + 2);
    padded.set(file.subarray(offset, offset + length), 1);
    return Promise.resolve(new Uint8Array(padded.buffer, 1, Math.min(length, file.length - offset)));
  };

  it.each(routes)(
    '$source inside the shell: $shell, read natively: $native',
    async ({ source, shell, native }) => {
      invokeMock.mockImplementation(nativeFile(Uint8Array.from([1, 2, 3])));
      const { loadAudioBuffer } = await freshSynth({ shell });
      await loadAudioBuffer(source);
      if (native) {
        expect(invokeMock).toHaveBeenCalledWith('read_audio_file_range', {
          path: source,
          offset: 0,
          length: 3,
        });
        expect(fetchMock).not.toHaveBeenCalled();
      } else {
        expect(invokeMock).not.toHaveBeenCalled();
        expect(fetchMock).toHaveBeenCalledWith(source);
      }
      // Exactly the file's bytes reach the decoder.
      const bytes = decode.mock.calls[0][0] as ArrayBuffer;
      expect(Array.from(new Uint8Array(bytes))).toEqual([1, 2, 3]);
    },
  );

  it('reads a long file in pieces, never as one answer, into one buffer of exactly its bytes', async () => {
    const file = Uint8Array.from({ length: 5 * 1024 * 1024 + 7 }, (_, i) => i % 251);
    invokeMock.mockImplementation(nativeFile(file));
    const { loadAudioBuffer } = await freshSynth({ shell: true });
    await loadAudioBuffer('/home/op/long.wav');
    const ranges = invokeMock.mock.calls.filter((c) => c[0] === 'read_audio_file_range');
    expect(ranges.length).toBe(Math.ceil(file.length / PIECE_BYTES));
    expect(invokeMock).not.toHaveBeenCalledWith('read_audio_file', expect.anything());
    const bytes = new Uint8Array(decode.mock.calls[0][0] as ArrayBuffer);
    expect(bytes.length).toBe(file.length);
    expect(bytes.findIndex((b, i) => b !== file[i])).toBe(-1);
  });

  it('passes the native read error through unchanged', async () => {
    invokeMock.mockImplementation(() => Promise.reject('failed to open /x.wav: No such file or directory'));
    const { loadAudioBuffer } = await freshSynth({ shell: true });
    await expect(loadAudioBuffer('/x.wav')).rejects.toBe('failed to open /x.wav: No such file or directory');
  });
});
