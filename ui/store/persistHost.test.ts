// The stores over the desktop host's stored state (a fake host here): one snapshot read before the stores
// exist, and the host handed each changed value once.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { StateHost, StoredNotice } from './persist';

type Persist = typeof import('./persist');

interface Fake {
  host: StateHost;
  writes: [string, string][][];
  calls: string[];
}

function fakeHost(entries: Record<string, unknown>, notice: StoredNotice | null = null): Fake {
  const fake: Fake = {
    writes: [],
    calls: [],
    host: {
      load: async () => ({ entries: structuredClone(entries), notice }),
      write: async (values) => {
        fake.calls.push('write');
        fake.writes.push(values);
      },
      clear: async () => {
        fake.calls.push('clear');
      },
      setAside: async (key) => {
        fake.calls.push(`setAside ${key}`);
        return `/data/.state/${key}.damaged-1`;
      },
    },
  };
  return fake;
}

/** A page start over the host: the snapshot first, then the store module. */
async function start(host: StateHost) {
  vi.resetModules();
  const persist: Persist = await import('./persist');
  const notice = await persist.loadStoredState(host);
  const stores = await import('./index');
  return { persist, stores, notice };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

const track = (id: string) => ({
  id,
  title: `Track ${id}`,
  artist: 'A',
  album: 'B',
  durationSec: 60,
  url: `/music/${id}.mp3`,
  coverArt: 'asset://localhost/%2Fcovers%2Fx.jpg',
  source: 'imported' as const,
  addedAt: 1,
});

beforeEach(() => window.localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('stored state from the host', () => {
  it('fills every store from the snapshot before it is used, and never reads local storage', async () => {
    window.localStorage.setItem(
      'halvix-settings-v2',
      JSON.stringify({ state: { masterVolume: 0.9 }, version: 0 }),
    );
    const getItem = vi.spyOn(Storage.prototype, 'getItem');
    const fake = fakeHost({
      'halvix-library-v2': { state: { tracks: [track('a'), track('b')] }, version: 0 },
      'halvix-settings-v2': { state: { masterVolume: 0.25 }, version: 0 },
      'halvix-cleaned-v2': true,
    });
    const { stores } = await start(fake.host);
    expect(stores.useLibrary.getState().tracks.map((t) => t.id)).toEqual(['a', 'b']);
    expect(stores.useSettings.getState().masterVolume).toBe(0.25);
    expect(stores.useLayout.getState().leftWidth).toBe(96);
    expect(getItem).not.toHaveBeenCalled();
  });

  it('writes nothing for a change outside the stored part, and a changed store once per frame', async () => {
    const fake = fakeHost({ 'halvix-library-v2': { state: { tracks: [track('a')] }, version: 0 } });
    const { persist, stores } = await start(fake.host);
    const library = stores.useLibrary;

    for (const search of ['a', 'ab', 'abc']) library.setState({ search });
    stores.usePads.getState().selectPad(3);
    await persist.flushStoredState();
    expect(fake.writes).toEqual([]);

    library.setState((s) => ({ tracks: [...s.tracks, track('b')] }));
    library.setState((s) => ({ tracks: [...s.tracks, track('c')] }));
    await persist.flushStoredState();
    expect(fake.writes).toHaveLength(1);
    const [[key, text]] = fake.writes[0];
    expect(key).toBe('halvix-library-v2');
    expect(JSON.parse(text)).toEqual({ state: { tracks: [track('a'), track('b'), track('c')] }, version: 0 });
  });

  it('hands pending values over when the page goes away', async () => {
    const fake = fakeHost({});
    const { persist } = await start(fake.host);
    const { useLayout } = await import('./index');
    useLayout.setState({ leftWidth: 150 });
    window.dispatchEvent(new Event('pagehide'));
    await settle();
    // Only once the page's wiring asks for it.
    expect(fake.writes).toEqual([]);
    const remove = persist.writeOnPageHide(window);
    window.dispatchEvent(new Event('pagehide'));
    remove();
    await settle();
    expect(fake.writes.flat().map(([key, text]) => [key, JSON.parse(text).state.leftWidth])).toEqual([
      ['halvix-layout-v2', 150],
    ]);
  });

  it.each([
    ['no marker', {}, ['clear', 'write']],
    ['the marker', { 'halvix-cleaned-v2': true }, []],
  ])(
    'with %s, the one-time reset clears the host and writes the marker once',
    async (_what, entries, calls) => {
      const fake = fakeHost({ ...entries, 'halvix-layout-v2': { state: { leftWidth: 130 }, version: 0 } });
      const { stores } = await start(fake.host);
      const { resetStorageOnce } = await import('./reset');
      resetStorageOnce();
      await settle();
      expect(fake.calls).toEqual(calls);
      if (calls.length) expect(fake.writes).toEqual([[['halvix-cleaned-v2', 'true']]]);
      // The running page keeps what it read.
      expect(stores.useLayout.getState().leftWidth).toBe(130);
    },
  );

  it('passes the host notice on, and a snapshot that cannot be read leaves the store in memory only', async () => {
    const notice = { title: 'The stored state could not be read', lines: ['The file was empty.'] };
    expect((await start(fakeHost({}, notice).host)).notice.notices).toEqual([notice]);

    const fake = fakeHost({});
    fake.host.load = () => Promise.reject('the host is gone');
    const { persist, stores, notice: failed } = await start(fake.host);
    expect(failed.notices[0].lines).toContain('the host is gone');
    stores.useSettings.getState().set('masterVolume', 0.1);
    await persist.flushStoredState();
    expect(fake.writes).toEqual([]);
  });

  it('waits for a write already on its way before the end', async () => {
    const fake = fakeHost({});
    let land!: () => void;
    fake.host.write = (values) =>
      new Promise((resolve) => {
        land = () => {
          fake.writes.push(values);
          resolve();
        };
      });
    const { persist, stores } = await start(fake.host);
    stores.useLayout.setState({ leftWidth: 140 });
    void persist.flushStoredState(); // the frame's write, still on its way
    let ended = false;
    const end = persist.flushStoredState().then(() => (ended = true));
    await settle();
    expect(ended).toBe(false);
    land();
    await end;
    expect(fake.writes.flat().map(([key]) => key)).toEqual(['halvix-layout-v2']);
  });
});

describe('stored values a store cannot use', () => {
  it('names the values the host set aside, with the store and the file', async () => {
    const { persist } = await start(fakeHost({}).host);
    const notices = await persist.keepDamagedValues([
      { key: 'halvix-library-v2', file: '/data/.state/halvix-library-v2.damaged-1' },
      { key: 'halvix-pads-v3', error: 'No space left on device' },
    ]);
    expect(notices).toEqual([
      {
        title: 'The library could not be read and started empty',
        lines: ['Its stored value was kept as /data/.state/halvix-library-v2.damaged-1.'],
      },
      {
        title: 'The pads could not be read and started empty',
        lines: [expect.stringContaining('could not be copied aside (No space left on device)')],
      },
    ]);
  });

  it.each([
    ['a foreign version', { state: { leftWidth: 130 }, version: 3 }, [], 96],
    ['a state that is not an object', { state: 'x', version: 0 }, [], 96],
    [
      'one member that does not fit',
      { state: { leftWidth: 'wide', leftCollapsed: true }, version: 0 },
      ['leftWidth'],
      96,
    ],
  ])(
    'copies aside %s before anything replaces it, then stores what the store holds',
    async (_what, value, members, leftWidth) => {
      vi.spyOn(console, 'error').mockImplementation(() => {});
      const fake = fakeHost({ 'halvix-layout-v2': value, 'halvix-cleaned-v2': true });
      const { persist, stores } = await start(fake.host);
      stores.useLayout.setState({ rightCollapsed: true }); // a change right away, written at the frame
      const [notice] = await persist.keepDamagedValues();
      await persist.flushStoredState();
      expect(fake.calls).toEqual(['setAside halvix-layout-v2', 'write']);
      expect(notice.lines.at(-1)).toBe(
        'Its stored value was kept as /data/.state/halvix-layout-v2.damaged-1.',
      );
      expect(notice.title).toBe(
        members.length
          ? 'Part of the layout could not be read'
          : 'The layout could not be read and started empty',
      );
      const [[key, text]] = fake.writes[0];
      expect(key).toBe('halvix-layout-v2');
      expect(JSON.parse(text).state).toMatchObject({ leftWidth, rightCollapsed: true });
      // Named once: a later start over the rewritten value finds nothing.
      expect(await persist.keepDamagedValues()).toEqual([]);
    },
  );

  it('leaves sound values alone, and members stored but never taken back', async () => {
    const fake = fakeHost({
      'halvix-layout-v2': { state: { leftWidth: 130 }, version: 0 },
      // A reload while a track played: the deck starts stopped whatever the stored flag says.
      'halvix-playlists-v2': { state: { queue: ['a'], isPlaying: true }, version: 0 },
    });
    const { persist, stores } = await start(fake.host);
    expect(await persist.keepDamagedValues()).toEqual([]);
    expect(fake.calls).toEqual([]);
    expect(stores.usePlaylists.getState()).toMatchObject({ queue: ['a'], isPlaying: false });
  });
});
