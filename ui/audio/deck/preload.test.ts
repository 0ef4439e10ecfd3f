import { afterEach, describe, expect, it, vi } from 'vitest';
import { createTrackPreloader } from './preload';
import { TrackCache } from './trackCache';
import { fakeTrackBuffer } from '../../testing/testAudio';

afterEach(() => vi.restoreAllMocks());

const MiB = 1024 * 1024;
/** A buffer of `mib` decoded mebibytes (stereo frames of 8 bytes). */
const sized = (mib: number) => ({ length: (mib * MiB) / 8, numberOfChannels: 2 });

describe('the track cache', () => {
  it('keeps the last ten of eleven sources, however recently the first was read', () => {
    const cache = new TrackCache();
    for (let i = 0; i < 10; i++) cache.set(`t${i}`, fakeTrackBuffer(1));
    cache.get('t0');
    cache.set('t10', fakeTrackBuffer(1));
    expect(cache.keys()).toEqual(Array.from({ length: 10 }, (_, i) => `t${i + 1}`));
  });

  it('drops the oldest until the decoded bytes fit, never the entry just stored', () => {
    const cache = new TrackCache<ReturnType<typeof sized>>(10, 512 * MiB);
    cache.set('a', sized(200));
    cache.set('b', sized(200));
    cache.set('c', sized(200));
    expect(cache.keys()).toEqual(['b', 'c']);
    expect(cache.byteSize).toBe(400 * MiB);
    cache.set('huge', sized(600));
    expect(cache.keys()).toEqual(['huge']);
    cache.set('d', sized(1));
    expect(cache.keys()).toEqual(['d']);
  });

  it('replaces a source in its place, counting its new size', () => {
    const cache = new TrackCache<ReturnType<typeof sized>>(10, 512 * MiB);
    cache.set('a', sized(100));
    cache.set('b', sized(100));
    cache.set('a', sized(300));
    expect(cache.keys()).toEqual(['a', 'b']);
    expect(cache.byteSize).toBe(400 * MiB);
  });
});

describe('the track preload', () => {
  it('reads a source once and answers the same buffer again', async () => {
    const buffer = fakeTrackBuffer(2);
    const decode = vi.fn(async () => buffer);
    const preload = createTrackPreloader(decode);
    expect(await preload('/music/a.wav')).toBe(buffer);
    expect(await preload('/music/a.wav')).toBe(buffer);
    expect(decode).toHaveBeenCalledTimes(1);
  });

  it('answers null for a failure, says why, keeps nothing and tries again next time', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const buffer = fakeTrackBuffer(1);
    const decode = vi
      .fn<(url: string) => Promise<AudioBuffer>>()
      .mockRejectedValueOnce(new Error('No such file or directory'))
      .mockResolvedValueOnce(buffer);
    const preload = createTrackPreloader(decode);
    expect(await preload('/gone.wav')).toBeNull();
    expect(warn).toHaveBeenCalledWith('Failed to preload track:', new Error('No such file or directory'));
    expect(preload.cache.size).toBe(0);
    expect(await preload('/gone.wav')).toBe(buffer);
    expect(decode).toHaveBeenCalledTimes(2);
  });

  it('keeps ten of eleven tracks read in turn', async () => {
    const preload = createTrackPreloader(async () => fakeTrackBuffer(1));
    for (let i = 0; i < 11; i++) await preload(`/t${i}.wav`);
    expect(preload.cache.keys()).toHaveLength(10);
    expect(preload.cache.get('/t0.wav')).toBeUndefined();
  });
  it('shares one decoding of a track between the deck, both waveforms and the tempo guess', async () => {
    let resolve!: (b: AudioBuffer) => void;
    const whole = new Promise<AudioBuffer>((r) => (resolve = r));
    const head = { buffer: fakeTrackBuffer(1), duration: 300 };
    const open = vi.fn(() => ({ head: Promise.resolve(head), whole }));
    const preload = createTrackPreloader(undefined, new TrackCache(), open);
    const deck = preload.road('/music/a.mp3', 300);
    const overview = preload('/music/a.mp3');
    const zoomed = preload('/music/a.mp3');
    expect(await deck.head).toBe(head);
    const buffer = fakeTrackBuffer(300, 1000);
    resolve(buffer);
    expect(await Promise.all([deck.whole, overview, zoomed])).toEqual([buffer, buffer, buffer]);
    expect(open).toHaveBeenCalledTimes(1);
    // Once decoded, the cache answers and no head is made again.
    expect(await preload.road('/music/a.mp3').head).toBeNull();
    expect(open).toHaveBeenCalledTimes(1);
  });

  describe("a decoding ahead, beside the deck's own", () => {
    /** An opener whose wholes are settled by hand, with the calls it was given. */
    function handOpener() {
      const settle = new Map<string, (b: AudioBuffer) => void>();
      const open = vi.fn((url: string, _hint: number) => ({
        head: Promise.resolve(null),
        whole: new Promise<AudioBuffer>((r) => settle.set(url, r)),
      }));
      return { open, settle: (url: string) => settle.get(url)!(fakeTrackBuffer(1)) };
    }
    const turn = () => new Promise((r) => setTimeout(r, 0));

    it("waits until the deck's track is decoded, then starts", async () => {
      const { open, settle } = handOpener();
      const preload = createTrackPreloader(undefined, new TrackCache(), open);
      preload.road('/playing.wav', 300);
      const next = preload('/next.wav');
      await turn();
      expect(open.mock.calls.map(([url]) => url)).toEqual(['/playing.wav']);
      settle('/playing.wav');
      await vi.waitFor(() => expect(open).toHaveBeenCalledWith('/next.wav', 0));
      settle('/next.wav');
      expect(await next).not.toBeNull();
    });

    it('starts at once, with its length, when the deck asks for it meanwhile', async () => {
      const { open, settle } = handOpener();
      const preload = createTrackPreloader(undefined, new TrackCache(), open);
      preload.road('/playing.wav', 300);
      const ahead = preload('/next.ogg');
      const deck = preload.road('/next.ogg', 240);
      await vi.waitFor(() => expect(open).toHaveBeenCalledWith('/next.ogg', 240));
      settle('/next.ogg');
      expect(await deck.whole).toBe(await ahead);
      expect(open).toHaveBeenCalledTimes(2);
    });

    it('starts at once when the deck decodes nothing', async () => {
      const { open } = handOpener();
      const preload = createTrackPreloader(undefined, new TrackCache(), open);
      void preload('/next.wav');
      await vi.waitFor(() => expect(open).toHaveBeenCalledWith('/next.wav', 0));
    });
  });
});
