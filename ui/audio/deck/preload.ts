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
  /** The decoded buffer of `url`, or null when it cannot be read or decoded; never rejects. */
  (url: string): Promise<AudioBuffer | null>;
  /** The decoding of `url`: from the cache, joined while one runs, else started. */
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
  const road = (url: string, hint = 0): SharedRoad => {
    const known = cache.get(url);
    if (known) return { head: NO_HEAD, whole: Promise.resolve(known) };
    const joined = running.get(url);
    if (joined) return joined;
    let opened: TrackRoad;
    try {
      opened = open(url, hint);
    } catch (error) {
      opened = { head: NO_HEAD, whole: Promise.reject(error) };
    }
    const shared: SharedRoad = {
      head: opened.head.catch(() => null),
      whole: opened.whole.then(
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
  const preload = (url: string) => road(url).whole;
  return Object.assign(preload, { road, cache, failure: (url: string) => failures.get(url) });
}

export const preloadTrackBuffer = createTrackPreloader();
