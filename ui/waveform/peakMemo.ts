// Track peaks worked out once per decoded buffer and resolution, shared by every waveform that draws that
// buffer, and held only as long as the buffer is. The pass over the samples runs in slices between frames,
// so an hour-long mix never freezes the page; a pass nobody waits for any more stops early.
import { postedTask } from '../audio/slices';
import { overviewPass, zoomPass, type DecodedAudio, type PeakPass, type WaveformPeaks } from './trackPeaks';

export type PeakResolution = 'overview' | 'zoom';

export interface PeakMemoOptions {
  passes?: Record<PeakResolution, (buffer: DecodedAudio) => PeakPass>;
  /** Resolves once the page has had the chance to draw a frame. */
  yieldToPage?: () => Promise<void>;
  /** Longest stretch of work between two yields, milliseconds. */
  sliceMs?: number;
  now?: () => number;
}

export interface PeakMemo {
  /** The peaks of `buffer`, at once when already worked out; null when `signal` aborts first. */
  peaks(
    buffer: DecodedAudio,
    resolution: PeakResolution,
    signal?: AbortSignal,
  ): Promise<WaveformPeaks | null>;
  /** The peaks already worked out, or undefined. */
  ready(buffer: DecodedAudio, resolution: PeakResolution): WaveformPeaks | undefined;
}

interface Entry {
  done?: WaveformPeaks;
  running?: Promise<WaveformPeaks | null>;
  waiters: number;
  stop: AbortController;
}

/** Frames worth reading between two looks at the clock. */
const CHECK_FRAMES = 1 << 16;

export function createPeakMemo({
  passes = { overview: overviewPass, zoom: zoomPass },
  yieldToPage,
  sliceMs = 8,
  now = () => performance.now(),
}: PeakMemoOptions = {}): PeakMemo {
  const memo = new WeakMap<DecodedAudio, Partial<Record<PeakResolution, Entry>>>();
  let yielder = yieldToPage;

  async function run(pass: PeakPass, stop: AbortSignal): Promise<WaveformPeaks | null> {
    const step = Math.max(1, Math.floor(CHECK_FRAMES / pass.framesPerBucket));
    let sliceStart = now();
    for (let b = 0; b < pass.buckets; b += step) {
      if (now() - sliceStart >= sliceMs) {
        yielder ??= postedTask();
        await yielder();
        if (stop.aborted) return null;
        sliceStart = now();
      }
      pass.fill(b, Math.min(pass.buckets, b + step));
    }
    return pass.peaks;
  }

  return {
    ready: (buffer, resolution) => memo.get(buffer)?.[resolution]?.done,
    peaks(buffer, resolution, signal) {
      if (signal?.aborted) return Promise.resolve(null);
      let entries = memo.get(buffer);
      if (!entries) memo.set(buffer, (entries = {}));
      const known = entries[resolution];
      if (known?.done) return Promise.resolve(known.done);
      let entry = known;
      if (!entry) {
        const stop = new AbortController();
        const made: Entry = { waiters: 0, stop };
        made.running = run(passes[resolution](buffer), stop.signal).then((peaks) => {
          if (peaks) made.done = peaks;
          made.running = undefined;
          return peaks;
        });
        entries[resolution] = entry = made;
      }
      const current = entry;
      current.waiters++;
      return new Promise((resolve) => {
        const leave = () => {
          current.waiters--;
          // The last one waiting gave up: stop the pass and let the next request start afresh.
          if (current.waiters === 0 && !current.done) {
            current.stop.abort();
            if (entries[resolution] === current) delete entries[resolution];
          }
          resolve(null);
        };
        signal?.addEventListener('abort', leave, { once: true });
        void current.running!.then((peaks) => {
          if (signal?.aborted) return;
          signal?.removeEventListener('abort', leave);
          current.waiters--;
          resolve(peaks);
        });
      });
    },
  };
}

/** The page's one memo, shared by the deck's waveforms. */
export const trackPeakMemo = createPeakMemo();
