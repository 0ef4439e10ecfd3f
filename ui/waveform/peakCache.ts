// Waveform data of sources, worked out once per source and kept for the page's life (only the reduced
// buckets, never the decoded sound), so a view that comes back draws at once from memory.
import { decodeAudioSource } from '../audio/decode';
import { reducePeaks, type WaveformData } from './peaks';

export interface PeakCache {
  /** The data of a source already worked out, or undefined. */
  cached: (source: string) => WaveformData | undefined;
  /**
   * Reads and decodes a source and reduces its first channel. One attempt per source at a time; a failed
   * one is forgotten so that the next call tries again.
   */
  load: (source: string) => Promise<WaveformData>;
}

export function createPeakCache(buckets: number): PeakCache {
  const ready = new Map<string, WaveformData>();
  const running = new Map<string, Promise<WaveformData>>();
  return {
    cached: (source) => ready.get(source),
    load(source) {
      const hit = ready.get(source);
      if (hit) return Promise.resolve(hit);
      let attempt = running.get(source);
      if (!attempt) {
        attempt = (async () => {
          const buffer = await decodeAudioSource(source);
          const data = { peaks: reducePeaks(buffer.getChannelData(0), buckets), duration: buffer.duration };
          ready.set(source, data);
          return data;
        })().finally(() => running.delete(source));
        running.set(source, attempt);
      }
      return attempt;
    },
  };
}
