import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const shell = vi.hoisted(() => ({
  written: [] as { path: string; bytes: number[]; append?: true }[],
  removed: [] as string[],
  failAtWrite: 0,
  made: [] as string[],
  mkdirError: null as unknown,
  writeError: null as unknown,
  invoke: vi.fn(),
}));

// jsdom's Blob has no arrayBuffer().
if (!Blob.prototype.arrayBuffer) {
  Blob.prototype.arrayBuffer = function (this: Blob) {
    return new Promise<ArrayBuffer>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as ArrayBuffer);
      reader.readAsArrayBuffer(this);
    });
  };
}

vi.mock('@shell/path', () => ({
  appDataDir: async () => '/data/com.corvane.halvix',
  join: async (...parts: string[]) => parts.join('/'),
}));
vi.mock('@shell/fs', () => ({
  mkdir: async (path: string) => {
    if (shell.mkdirError) throw shell.mkdirError;
    shell.made.push(path);
  },
  writeFile: async (path: string, data: Uint8Array, options: { append?: boolean } = {}) => {
    if (shell.writeError && shell.written.length + 1 >= shell.failAtWrite) throw shell.writeError;
    shell.written.push({ path, bytes: [...data], ...(options.append ? { append: true as const } : {}) });
  },
  remove: async (path: string) => {
    shell.removed.push(path);
  },
}));
const core = vi.hoisted(() => () => ({
  invoke: (...args: unknown[]) => shell.invoke(...args),
  convertFileSrc: (path: string) => `asset://localhost/${encodeURIComponent(path)}`,
}));
vi.mock('@shell/core', core);
vi.mock('@shell/event', () => ({
  listen: async (event: string, handler: (e: unknown) => void) => {
    handler({ event, id: 3, payload: 'p' });
    return () => {};
  },
}));

const BRIDGE = Symbol.for('shell.bridge');
type BridgeModule = typeof import('./bridge');

async function load({ native }: { native: boolean }, reset = true): Promise<BridgeModule> {
  if (reset) vi.resetModules();
  if (native) (window as unknown as Record<symbol, unknown>)[BRIDGE] = {};
  else delete (window as unknown as Record<symbol, unknown>)[BRIDGE];
  return import('./bridge');
}

const audioFile = (name: string, bytes = [1, 2, 3]) => new File([new Uint8Array(bytes)], name);

beforeEach(() => {
  shell.written = [];
  shell.removed = [];
  shell.failAtWrite = 0;
  shell.made = [];
  shell.mkdirError = null;
  shell.writeError = null;
  shell.invoke.mockReset();
  URL.createObjectURL = vi.fn(() => 'blob:page/1');
});
afterEach(() => {
  delete (window as unknown as Record<symbol, unknown>)[BRIDGE];
  vi.restoreAllMocks();
});

describe('persistUserAudio inside the shell', () => {
  it.each([
    ['Kick.MP3', 'MP3'],
    ['applause.wav', 'wav'],
    ['ends with dot.', 'wav'],
    ['nodot', 'nodot'],
    ['.hidden', 'hidden'],
    ['assets/01.flac', 'flac'],
    ['../../../.bashrc', 'bashrc'],
    ['x.mp3/..', 'wav'],
    ['evil.mp3/../../escape', 'escape'],
    ['C:\\music\\drum.OGG', 'OGG'],
    ['dir.with.dots\\file', 'file'],
  ])('stores %j as media_<ms>_<random>.%s inside user_media', async (name, ext) => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000000123);
    vi.spyOn(Math, 'random').mockReturnValue(0.123456789);
    const bridge = await load({ native: true });
    const url = await bridge.persistUserAudio(audioFile(name, [7, 8]));
    const path = `/data/com.corvane.halvix/user_media/media_1700000000123_4fzzzx.${ext}`;
    expect(shell.made).toEqual(['/data/com.corvane.halvix/user_media']);
    expect(shell.written).toEqual([{ path, bytes: [7, 8] }]);
    expect(url).toBe(`asset://localhost/${encodeURIComponent(path)}`);
  });

  it('takes up to six base-36 characters of the random fraction', async () => {
    const bridge = await load({ native: true });
    expect(bridge.storedFileName('a.mp3', 5, 0.5)).toBe('media_5_i.mp3');
    expect(bridge.storedFileName('a.mp3', 5, 0)).toBe('media_5_.mp3');
    expect(bridge.storedFileName('a.mp3', 5, 0.999999)).toMatch(/^media_5_[0-9a-z]{6}\.mp3$/);
  });

  it('a folder that cannot be made alone is no failure', async () => {
    shell.mkdirError = 'exists';
    const bridge = await load({ native: true });
    expect(await bridge.persistUserAudio(audioFile('a.wav'))).toMatch(/^asset:\/\/localhost\//);
    expect(shell.written).toHaveLength(1);
  });

  it('a failed write logs the error and answers a blob URL', async () => {
    shell.writeError = 'forbidden path: /x';
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const bridge = await load({ native: true });
    const file = audioFile('a.wav');
    expect(await bridge.persistUserAudio(file)).toBe('blob:page/1');
    expect(await bridge.storeUserAudio(file)).toEqual({ url: 'blob:page/1', error: 'forbidden path: /x' });
    expect(URL.createObjectURL).toHaveBeenCalledWith(file);
    expect(error).toHaveBeenCalledWith(
      'Failed to persist user audio, falling back to blob:',
      'forbidden path: /x',
    );
  });
});

describe('the copy in pieces', () => {
  const pieces = async (bytes: number[], size: number) => {
    const { writeInPieces } = await load({ native: true });
    const out: [number[], boolean][] = [];
    await writeInPieces(
      new Blob([new Uint8Array(bytes)]),
      async (piece, append) => void out.push([[...piece], append]),
      size,
    );
    return out;
  };

  it.each([
    ['an empty file', [], 4, [[[], false]]],
    ['a file smaller than a piece', [1, 2, 3], 4, [[[1, 2, 3], false]]],
    ['a file of exactly one piece', [1, 2, 3, 4], 4, [[[1, 2, 3, 4], false]]],
    [
      'a file of two and a half pieces',
      [1, 2, 3, 4, 5, 6, 7, 8, 9, 10],
      4,
      [
        [[1, 2, 3, 4], false],
        [[5, 6, 7, 8], true],
        [[9, 10], true],
      ],
    ],
  ])('%s: the first piece replaces, the others append, in order', async (_, bytes, size, want) => {
    expect(await pieces(bytes, size)).toEqual(want);
  });

  it('a large file reaches the data folder piece by piece', async () => {
    const bridge = await load({ native: true });
    const { url } = await bridge.storeUserAudio(audioFile('long.wav', [1, 2, 3, 4, 5]), 2);
    const path = decodeURIComponent(url.slice('asset://localhost/'.length));
    expect(shell.written).toEqual([
      { path, bytes: [1, 2] },
      { path, bytes: [3, 4], append: true },
      { path, bytes: [5], append: true },
    ]);
    expect(shell.removed).toEqual([]);
  });

  it('a copy that fails after its first piece is removed, and the page keeps a blob URL', async () => {
    shell.writeError = 'failed to write: No space left on device';
    shell.failAtWrite = 2;
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const bridge = await load({ native: true });
    const stored = await bridge.storeUserAudio(audioFile('long.wav', [1, 2, 3, 4, 5]), 2);
    expect(stored).toEqual({ url: 'blob:page/1', error: 'failed to write: No space left on device' });
    expect(shell.written).toHaveLength(1);
    expect(shell.removed).toEqual([shell.written[0].path]);
  });
});

describe('outside the shell', () => {
  it('stores nothing, scans nothing and cannot read tags', async () => {
    const bridge = await load({ native: false });
    expect(bridge.isNativeRuntime()).toBe(false);
    expect(await bridge.persistUserAudio(audioFile('a.wav'))).toBe('blob:page/1');
    expect(shell.written).toEqual([]);
    expect(await bridge.getNativeBridge()).toBeNull();
    expect(await bridge.scanAudioFolder('/music')).toEqual([]);
    await expect(bridge.getAudioMetadata('/music/a.mp3')).rejects.toThrow(/shell/);
    expect(shell.invoke).not.toHaveBeenCalled();
  });
});

describe('library commands', () => {
  const record = {
    path: '/m/a.mp3',
    name: 'a.mp3',
    size: 10,
    format: 'mp3',
    duration_sec: 12.5,
    title: 'A',
    artist: '',
    album: '',
    bitrate: 0,
    sample_rate: 0,
    cover_art: null,
  };

  it('records keep every native member and gain durationSec and coverArt; the bridge loads once', async () => {
    const bridge = await load({ native: true });
    shell.invoke.mockResolvedValue([
      record,
      { ...record, path: '/m/b.mp3', cover_art: 'data:image/png;base64,AA' },
    ]);
    const list = await bridge.scanAudioFolder('/m');
    expect(shell.invoke).toHaveBeenCalledWith('scan_audio_folder', { path: '/m' });
    expect(list[0]).toEqual({ ...record, durationSec: 12.5, coverArt: null });
    expect(list[1].coverArt).toBe('data:image/png;base64,AA');
    shell.invoke.mockResolvedValue(record);
    expect(await bridge.getAudioMetadata('/m/a.mp3')).toEqual({
      ...record,
      durationSec: 12.5,
      coverArt: null,
    });
    expect(shell.invoke).toHaveBeenLastCalledWith('get_audio_metadata', { path: '/m/a.mp3' });
    const first = await bridge.getNativeBridge();
    expect(await bridge.getNativeBridge()).toBe(first);
  });

  it('a failing command rejects with its error text', async () => {
    const bridge = await load({ native: true });
    shell.invoke.mockRejectedValue('Path does not exist: /gone');
    await expect(bridge.scanAudioFolder('/gone')).rejects.toBe('Path does not exist: /gone');
  });

  it('after a failed load every later call behaves as outside the shell', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.resetModules();
    vi.doMock('@shell/core', () => {
      throw new Error('module failed to load');
    });
    const bridge = await load({ native: true }, false);
    const [a, b] = await Promise.all([bridge.getNativeBridge(), bridge.getNativeBridge()]);
    expect([a, b]).toEqual([null, null]);
    expect(warn).toHaveBeenCalledTimes(1);
    vi.doMock('@shell/core', core);
    expect(await bridge.scanAudioFolder('/m')).toEqual([]);
    await expect(bridge.getAudioMetadata('/m/a.mp3')).rejects.toThrow();
    expect(shell.invoke).not.toHaveBeenCalled();
  });

  it('listen hands the handler only the payload and answers the remover', async () => {
    const bridge = (await (await load({ native: true })).getNativeBridge())!;
    const seen: unknown[] = [];
    const off = await bridge.listen('x', (e) => seen.push(e));
    expect(seen).toEqual([{ payload: 'p' }]);
    expect(typeof off).toBe('function');
  });
});
