// Decoded tracks for the deck, read once and kept in a small table; the waveforms, the tempo guess and the
// pre-decoding of the next queue item ask here too, and share the decoding under way of a track.
import { TrackCache } from './trackCache';
import { openTrackRoad, type TrackHead, type TrackRoad } from './trackRoad';

export type { TrackHead, TrackRoad } from './trackRoad';

export type TrackDecoder = (url: string) => Promise<AudioBuffer>;
/** Starts one decoding of a track (`hint`: the length the library knows, 0 when unknown). */
export type TrackOpener = (url: string, hint: number) => TrackRoad;

/** A decoding as the deck meets it: never rejecting, null where there is nothing to play. */
export interface SharedRoad {
  head: Promise<TrackHead | null>;
  whole: Promise<AudioBuffer | null>;
}

export interface TrackPreloader {
  /**
   * The decoded buffer of `url`, or null when it cannot be read or decoded; never rejects. A decoding
   * started here waits while the deck's own loads are still decoding, unless the deck asks for it meanwhile.
   */
  (url: string): Promise<AudioBuffer | null>;
  /** The decoding of `url` for the deck: from the cache, joined while one runs, else started at once. */
  road(url: string, hint?: number): SharedRoad;
  cache: TrackCache;
  /** Why the last read or decode of `url` failed, until one succeeds. */
  failure(url: string): string | undefined;
}

const NO_HEAD = Promise.resolve(null);

/**
 * A preloader over `open` (the head and whole-file roads of the audio core by default; with `decode`
 * alone, the whole file only). A failure stores nothing, so the next call tries again; calls made while
 * a track decodes share that decoding.
 */
export function createTrackPreloader(
  decode?: TrackDecoder,
  cache = new TrackCache(),
  open: TrackOpener = decode ? (url) => ({ head: NO_HEAD, whole: decode(url) }) : openTrackRoad,
): TrackPreloader {
  const failures = new Map<string, string>();
  const running = new Map<string, SharedRoad>();
  // The deck's own decodings under way. A decoding ahead (the next item) waits for them: two files read
  // and decoded at once slow the one that sounds, and its head ran out before its whole was there.
  const urgent = new Set<Promise<unknown>>();
  // Decodings ahead still waiting, by source: the deck asking for one starts it at once, with its hint.
  const held = new Map<string, (hint: number) => void>();

  const opening = (url: string, hint: number): TrackRoad => {
    try {
      return open(url, hint);
    } catch (error) {
      return { head: NO_HEAD, whole: Promise.reject(error) };
    }
  };
  const share = (url: string, opened: Promise<TrackRoad> | TrackRoad): SharedRoad => {
    const road = Promise.resolve(opened);
    const shared: SharedRoad = {
      head: road.then((r) => r.head).catch(() => null),
      whole: road
        .then((r) => r.whole)
        .then(
          (buffer) => {
            cache.set(url, buffer);
            failures.delete(url);
            return buffer;
          },
          (error: unknown) => {
            console.warn('Failed to preload track:', error);
            failures.set(url, error instanceof Error ? error.message : String(error));
            return null;
          },
        ),
    };
    running.set(url, shared);
    void shared.whole.then(() => {
      if (running.get(url) === shared) running.delete(url);
    });
    return shared;
  };
  const known = (url: string): SharedRoad | undefined => {
    const buffer = cache.get(url);
    return buffer ? { head: NO_HEAD, whole: Promise.resolve(buffer) } : running.get(url);
  };

  const pressing = (shared: SharedRoad): SharedRoad => {
    urgent.add(shared.whole);
    void shared.whole.then(() => urgent.delete(shared.whole));
    return shared;
  };
  const road = (url: string, hint = 0): SharedRoad => {
    const waiting = held.get(url);
    if (waiting) {
      waiting(hint);
      return pressing(running.get(url)!);
    }
    return known(url) ?? pressing(share(url, opening(url, hint)));
  };
  const preload = (url: string): Promise<AudioBuffer | null> => {
    const had = known(url);
    if (had) return had.whole;
    let go!: (hint: number) => void;
    const gate = new Promise<number>((resolve) => (go = resolve));
    held.set(url, go);
    void Promise.all(urgent).then(() => go(0));
    return share(
      url,
      gate.then((hint) => {
        held.delete(url);
        return opening(url, hint);
      }),
    ).whole;
  };
  return Object.assign(preload, { road, cache, failure: (url: string) => failures.get(url) });
}

export const preloadTrackBuffer = createTrackPreloader();
