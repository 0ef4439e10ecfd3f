// Decoded tracks for the deck, read once and kept in a small table; the waveforms and the pre-decoding of
// the next queue item ask here too.
import { decodeAudioSource } from '../decode';
import { TrackCache } from './trackCache';

export type TrackDecoder = (url: string) => Promise<AudioBuffer>;

export interface TrackPreloader {
  /** The decoded buffer of `url`, or null when it cannot be read or decoded; never rejects. */
  (url: string): Promise<AudioBuffer | null>;
  cache: TrackCache;
}

/**
 * A preloader over `decode` (the audio core's routing, byte copy and scrub by default: a NaN sample
 * would lock the deck filter and, through the master bus, every pad). A failure stores nothing, so the
 * next call tries again; overlapping calls for one source each decode it.
 */
export function createTrackPreloader(
  decode: TrackDecoder = (url) => decodeAudioSource(url),
  cache = new TrackCache(),
): TrackPreloader {
  const preload = async (url: string) => {
    const known = cache.get(url);
    if (known) return known;
    try {
      const buffer = await decode(url);
      cache.set(url, buffer);
      return buffer;
    } catch (error) {
      console.warn('Failed to preload track:', error);
      return null;
    }
  };
  return Object.assign(preload, { cache });
}

export const preloadTrackBuffer = createTrackPreloader();
