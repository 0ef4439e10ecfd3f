import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AudioFileRecord } from '../app/bridge';
import type { LibraryTrack } from '../store/library';
import {
  WHOLE_FILE_LIMIT,
  importAudioFiles,
  importPickedFiles,
  importPickedFolder,
  type NativeImportDeps,
  type PageImportDeps,
} from './importRoads';

afterEach(() => vi.restoreAllMocks());

const record = (path: string, fields: Partial<AudioFileRecord> = {}): AudioFileRecord => {
  const name = path.split('/').pop()!;
  return {
    path,
    name,
    size: 10,
    format: 'mp3',
    duration_sec: 2.5,
    title: '',
    artist: '',
    album: '',
    bitrate: 128,
    sample_rate: 44100,
    cover_art: null,
    durationSec: 2.5,
    coverArt: null,
    ...fields,
  };
};

function nativeDeps(overrides: Partial<NativeImportDeps> = {}) {
  const batches: LibraryTrack[][] = [];
  const progress: string[] = [];
  const failures: string[][] = [];
  const deps: NativeImportDeps = {
    progress: (done, total) => progress.push(`${done}/${total}`),
    addTracks: (tracks) => batches.push(tracks),
    isNative: () => true,
    pickInPage: vi.fn(),
    open: vi.fn(async () => null),
    getAudioMetadata: async (path) => record(path),
    scanAudioFolder: async () => [],
    showFailure: (...args) => failures.push(args),
    now: () => 1000,
    ...overrides,
  };
  return { deps, batches, progress, failures };
}

describe('"Files" in the shell', () => {
  it('skips a failing path and keeps every other file at its place', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const paths = Array.from({ length: 10 }, (_, i) => `/music/t${i}.mp3`);
    const open = vi.fn(async () => paths);
    const { deps, batches, progress } = nativeDeps({
      open,
      getAudioMetadata: async (path) => {
        if (path.endsWith('t2.mp3')) throw 'bad tag';
        return record(path, { title: path.endsWith('t0.mp3') ? 'Zero' : '', artist: 'Band' });
      },
    });
    await importPickedFiles(deps);
    expect(open).toHaveBeenCalledWith({
      multiple: true,
      filters: [{ name: 'Audio', extensions: ['mp3', 'wav', 'flac', 'ogg', 'aac', 'm4a'] }],
    });
    expect(batches).toHaveLength(1);
    const [tracks] = batches;
    expect(tracks.map((t) => t.id.split('-')[2])).toEqual(['0', '1', '3', '4', '5', '6', '7', '8', '9']);
    expect(tracks[0]).toMatchObject({ title: 'Zero', artist: 'Band', album: 'Imported', source: 'imported' });
    expect(tracks[1]).toMatchObject({
      title: 't1.mp3',
      url: '/music/t1.mp3',
      durationSec: 2.5,
      coverArt: null,
    });
    expect(tracks.map((t) => t.color)).toEqual([
      'hsl(var(--primary))',
      '#60A5FA',
      '#22C55E',
      '#F59E0B',
      '#EF4444',
      '#A855F7',
      '#EC4899',
      'hsl(var(--primary))',
      '#60A5FA',
    ]);
    expect(progress.at(-2)).toBe('10/10');
    expect(progress.at(-1)).toBe('0/0');
    expect(warn).toHaveBeenCalledWith('Failed to get metadata for', '/music/t2.mp3', 'bad tag');
  });

  it.each([
    ['a cancelled dialog', async () => null],
    ['an empty answer', async () => []],
    [
      'a failing dialog',
      async () => {
        throw new Error('no portal');
      },
    ],
  ])('%s adds nothing and shows nothing', async (_name, open) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { deps, batches, progress, failures } = nativeDeps({ open });
    await importPickedFiles(deps);
    expect([batches, progress, failures]).toEqual([[], [], []]);
  });

  it('keeps the cover address a record answers', async () => {
    const cover = 'asset://localhost/covers/ab.jpg';
    const { deps, batches } = nativeDeps({
      open: async () => ['/a.mp3'],
      getAudioMetadata: async (path) => record(path, { coverArt: cover, cover_art: cover }),
    });
    await importPickedFiles(deps);
    expect(batches[0][0].coverArt).toBe(cover);
  });

  it('opens the page input outside the shell', async () => {
    const { deps } = nativeDeps({ isNative: () => false });
    await importPickedFiles(deps);
    await importPickedFolder(deps);
    expect(deps.pickInPage).toHaveBeenCalledTimes(2);
    expect(deps.open).not.toHaveBeenCalled();
  });
});

describe('"Folder" in the shell', () => {
  it('adds the scan in one batch without a progress line', async () => {
    const scan = vi.fn(async () => [record('/m/a.mp3', { album: 'One' }), record('/m/b.mp3')]);
    const open = vi.fn(async () => '/m');
    const { deps, batches, progress } = nativeDeps({ open, scanAudioFolder: scan });
    await importPickedFolder(deps);
    expect(open).toHaveBeenCalledWith({ directory: true, recursive: true });
    expect(scan).toHaveBeenCalledWith('/m');
    expect(batches.map((b) => b.map((t) => [t.album, t.color]))).toEqual([
      [
        ['One', 'hsl(var(--primary))'],
        ['Imported', '#60A5FA'],
      ],
    ]);
    expect(progress).toEqual([]);
  });

  it('shows a rejected scan with its text and adds nothing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { deps, batches, failures } = nativeDeps({
      open: async () => '/gone',
      scanAudioFolder: () => Promise.reject('Path does not exist: /gone'),
    });
    await importPickedFolder(deps);
    expect(batches).toEqual([]);
    expect(failures).toEqual([
      ['Folder import failed', 'Path does not exist: /gone', 'Try drag-and-drop instead.'],
    ]);
  });
});

function pageDeps(overrides: Partial<PageImportDeps> = {}) {
  const batches: LibraryTrack[][] = [];
  const progress: string[] = [];
  const deps: PageImportDeps = {
    progress: (done, total) => progress.push(`${done}/${total}`),
    addTracks: (tracks) => batches.push(tracks),
    persistUserAudio: async (file) => `stored:${file.name}`,
    decodeDuration: async () => 3,
    readTags: () => Promise.reject(new Error('no tags')),
    storeCover: async () => 'blob:cover',
    now: () => 5,
    ...overrides,
  };
  return { deps, batches, progress };
}

const file = (name: string, size = 4) => {
  const f = new File([new Uint8Array(Math.min(size, 4))], name);
  if (size > 4) Object.defineProperty(f, 'size', { value: size });
  return f;
};

describe('page import', () => {
  it('adds the audio files in order with the defaults when tags fail', async () => {
    const { deps, batches, progress } = pageDeps();
    await importAudioFiles([file('a.mp3'), file('b.txt'), file('c.WAV'), file('live.set.flac')], deps);
    expect(batches).toHaveLength(1);
    expect(batches[0].map((t) => [t.title, t.artist, t.album, t.url, t.source, t.durationSec])).toEqual([
      ['a', 'Imported', 'User Library', 'stored:a.mp3', 'user', 3],
      ['c', 'Imported', 'User Library', 'stored:c.WAV', 'user', 3],
      ['live.set', 'Imported', 'User Library', 'stored:live.set.flac', 'user', 3],
    ]);
    for (const t of batches[0]) {
      expect(t.id).toMatch(/^user-5-/);
      expect('color' in t || 'coverArt' in t).toBe(false);
    }
    expect(progress).toEqual(['0/3', '1/3', '2/3', '3/3', '0/0']);
  });

  it('does nothing for files that are not audio', async () => {
    const { deps, batches, progress } = pageDeps();
    await importAudioFiles([file('b.txt')], deps);
    expect([batches, progress]).toEqual([[], []]);
  });

  it('takes tags and hands the picture over, keeping the address answered', async () => {
    const storeCover = vi.fn(async () => 'asset://localhost/covers/x.png');
    const picture = { data: new Uint8Array([1, 2]), format: 'image/png' };
    const { deps, batches } = pageDeps({
      readTags: async () => ({ title: 'Song', artist: '', album: 'LP', duration: 9, picture }),
      storeCover,
    });
    await importAudioFiles([file('a.mp3')], deps);
    expect(storeCover).toHaveBeenCalledWith(picture.data, 'image/png');
    expect(batches[0][0]).toMatchObject({
      title: 'Song',
      artist: 'Imported',
      album: 'LP',
      durationSec: 3,
      coverArt: 'asset://localhost/covers/x.png',
    });
  });

  it('a picture that cannot be kept costs only the cover', async () => {
    const { deps, batches } = pageDeps({
      readTags: async () => ({
        title: 'Song',
        artist: 'A',
        album: 'B',
        duration: 0,
        picture: { data: new Uint8Array(1), format: 'x' },
      }),
      storeCover: () => Promise.reject(new Error('not a picture')),
    });
    await importAudioFiles([file('a.mp3')], deps);
    expect(batches[0][0]).toMatchObject({ title: 'Song', artist: 'A' });
    expect('coverArt' in batches[0][0]).toBe(false);
  });

  it('never decodes a file over the limit: its length comes from the header, its copy as for any file', async () => {
    const decodeDuration = vi.fn(async () => 1);
    const { deps, batches } = pageDeps({
      decodeDuration,
      readTags: async () => ({ title: '', artist: '', album: '', duration: 12_000 }),
    });
    await importAudioFiles([file('huge.wav', WHOLE_FILE_LIMIT + 1)], deps);
    expect(decodeDuration).not.toHaveBeenCalled();
    expect(batches[0][0]).toMatchObject({ url: 'stored:huge.wav', durationSec: 12_000, title: 'huge' });
  });

  it('hides the progress line when a step throws', async () => {
    const { deps, batches, progress } = pageDeps({ persistUserAudio: () => Promise.reject(new Error('x')) });
    await expect(importAudioFiles([file('a.mp3')], deps)).rejects.toThrow('x');
    expect(batches).toEqual([]);
    expect(progress.at(-1)).toBe('0/0');
  });
});
