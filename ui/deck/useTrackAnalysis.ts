// The analysis run of a deck waveform: on a change of track id or of the library's track list, the track's
// decoded audio is found and reduced (once per buffer, through the memo); a superseded run is dropped.
import { useEffect, useMemo, useState } from 'react';
import { useLibrary } from '../store/library';
import type { PeakResolution } from '../waveform/peakMemo';
import type { WaveformPeaks } from '../waveform/trackPeaks';
import { useDeck } from './liveDeck';
import { loadWaveformBuffer } from './trackBuffer';

export interface TrackAnalysis {
  peaks: WaveformPeaks | null;
  /** The decoded audio's length, seconds; 0 without it. */
  duration: number;
  /** The library track's tempo, when it has one. */
  bpm: unknown;
}

export function useTrackAnalysis(trackId: string | null, resolution: PeakResolution): TrackAnalysis {
  const ports = useDeck();
  const tracks = useLibrary((s) => s.tracks);
  const track = useMemo(
    () => (trackId === null ? undefined : tracks.find((t) => t.id === trackId)),
    [tracks, trackId],
  );
  // What the latest finished run found, and for which track. While a run after a change of the track list
  // is under way, the track's previous peaks stay (the memo gives them back at once): no empty frame.
  const [found, setFound] = useState<{
    trackId: string;
    peaks: WaveformPeaks | null;
    duration: number;
  } | null>(null);

  useEffect(() => {
    if (trackId === null) return;
    const run = new AbortController();
    const settle = (peaks: WaveformPeaks | null, duration: number) => {
      if (!run.signal.aborted) setFound({ trackId, peaks, duration });
    };
    (async () => {
      const buffer = await loadWaveformBuffer(trackId, track, ports);
      if (!buffer) return settle(null, 0);
      const peaks = await ports.peaks.peaks(buffer, resolution, run.signal);
      if (run.signal.aborted || !peaks) return;
      settle(peaks, buffer.duration);
      // The overview tells the library a length it did not know.
      if (resolution === 'overview' && track && !(Number(track.durationSec) > 0)) {
        useLibrary.getState().updateTrack(trackId, { durationSec: buffer.duration });
      }
    })().catch(() => settle(null, 0));
    return () => run.abort();
  }, [trackId, tracks, track, resolution, ports]);

  const bpm = track?.bpm;
  if (trackId === null || !found || found.trackId !== trackId) return { peaks: null, duration: 0, bpm };
  return { peaks: found.peaks, duration: found.duration, bpm };
}
