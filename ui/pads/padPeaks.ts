// Waveform data of pad sources, kept for the page's life, so a bank switch that brings a pad back draws it
// at once from memory.
import { useEffect, useState } from 'react';
import type { PadSource } from '../store/pads';
import { PAD_PEAK_BUCKETS } from '../waveform/padWaveformLayout';
import { createPeakCache } from '../waveform/peakCache';
import type { WaveformData } from '../waveform/peaks';

const pads = createPeakCache(PAD_PEAK_BUCKETS);

export const cachedPeaks = pads.cached;
export const loadPeaks = pads.load;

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
    if (!url || pads.cached(url)) return;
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
  return pads.cached(url) ?? shown;
}
