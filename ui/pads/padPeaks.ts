// Waveform data of pad sources, worked out once per source and kept for the page's life, so a bank switch
// that brings a pad back draws it at once from memory.
import { useEffect, useState } from 'react';
import { decodeAudioSource } from '../audio/decode';
import type { PadSource } from '../store/pads';
import { reducePeaks } from './peaks';
import { PAD_PEAK_BUCKETS, type WaveformData } from './padWaveformLayout';

const ready = new Map<string, WaveformData>();
const running = new Map<string, Promise<WaveformData>>();

/** The data of a source already worked out, or undefined. */
export const cachedPeaks = (dataUrl: string): WaveformData | undefined => ready.get(dataUrl);

/**
 * Reads and decodes a source (outside the decode cache, which would keep the whole sound) and reduces its
 * first channel. One attempt per source at a time; a failed one is forgotten so that the next mount tries
 * again.
 */
export function loadPeaks(dataUrl: string): Promise<WaveformData> {
  const hit = ready.get(dataUrl);
  if (hit) return Promise.resolve(hit);
  let attempt = running.get(dataUrl);
  if (!attempt) {
    attempt = (async () => {
      const buffer = await decodeAudioSource(dataUrl);
      const data = {
        peaks: reducePeaks(buffer.getChannelData(0), PAD_PEAK_BUCKETS),
        duration: buffer.duration,
      };
      ready.set(dataUrl, data);
      return data;
    })().finally(() => running.delete(dataUrl));
    running.set(dataUrl, attempt);
  }
  return attempt;
}

const loadable = (source: PadSource | undefined, isEmpty: boolean) =>
  !isEmpty && source?.kind === 'user' && typeof source.dataUrl === 'string' ? source.dataUrl : '';

/**
 * The waveform data of a pad's source, or null for an empty pad or a source without audio. While a new
 * source loads, the former source's data stays; a failure is silent and keeps what was shown.
 */
export function usePadPeaks(source: PadSource | undefined, isEmpty: boolean): WaveformData | null {
  const url = loadable(source, isEmpty);
  const [shown, setShown] = useState<WaveformData | null>(null);

  useEffect(() => {
    if (!url || ready.has(url)) return;
    let live = true;
    loadPeaks(url).then(
      (data) => live && setShown(data),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [url]);

  if (!url) return null;
  return ready.get(url) ?? shown;
}
