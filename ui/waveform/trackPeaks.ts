// Reduction of a decoded track to buckets of (largest sample, smallest sample, crossing rate) of its mono
// mix, at the two resolutions the deck's waveforms draw. Each pass fills a range of buckets at a time, so
// a long track can be worked through in slices between frames.

/** What the reduction reads of a decoded buffer. */
export interface DecodedAudio {
  readonly numberOfChannels: number;
  readonly length: number;
  readonly sampleRate: number;
  readonly duration: number;
  getChannelData(channel: number): Float32Array;
}

/** Three values per bucket, bucket after bucket: max (≥ 0), min (≤ 0), sign changes per nominal sample. */
export type WaveformPeaks = Float32Array;

export const OVERVIEW_BUCKETS = 4000;
/** Zoomed buckets per second of audio. */
export const ZOOM_RATE = 100;

/** One reduction under way: `fill` works out buckets `from` up to, not including, `to`. */
export interface PeakPass {
  readonly peaks: WaveformPeaks;
  readonly buckets: number;
  /** Frames read per bucket, for sizing slices. */
  readonly framesPerBucket: number;
  fill(from: number, to: number): void;
}

function channels(buffer: DecodedAudio): [Float32Array, Float32Array] {
  const left = buffer.getChannelData(0);
  return [left, buffer.numberOfChannels > 1 ? buffer.getChannelData(1) : left];
}

// The crossing count starts every bucket from a previous sample of 0, so a bucket opening below zero counts
// one at once.
function reduce(
  out: Float32Array,
  b: number,
  left: Float32Array,
  right: Float32Array,
  first: number,
  count: number,
  clampTo: number,
  nominal: number,
) {
  let max = 0;
  let min = 0;
  let crossings = 0;
  let negative = false;
  for (let i = 0; i < count; i++) {
    const at = first + i < clampTo ? first + i : clampTo;
    const s = (left[at] + right[at]) * 0.5;
    if (s > max) max = s;
    if (s < min) min = s;
    const below = s < 0;
    if (below !== negative) crossings++;
    negative = below;
  }
  out[3 * b] = max;
  out[3 * b + 1] = min;
  out[3 * b + 2] = crossings / nominal;
}

/** The overview's 4000 buckets of floor(frames / 4000) frames (at least 1; a short buffer repeats its last frame). */
export function overviewPass(buffer: DecodedAudio): PeakPass {
  const frames = buffer.length;
  const n = Math.max(1, Math.floor(frames / OVERVIEW_BUCKETS));
  const peaks = new Float32Array(OVERVIEW_BUCKETS * 3);
  const [left, right] = frames > 0 ? channels(buffer) : [new Float32Array(0), new Float32Array(0)];
  return {
    peaks,
    buckets: OVERVIEW_BUCKETS,
    framesPerBucket: n,
    fill(from, to) {
      if (frames === 0) return;
      for (let b = from; b < to; b++) reduce(peaks, b, left, right, b * n, n, frames - 1, n);
    },
  };
}

/** The zoomed waveform's buckets: 100 per second, each floor(sample rate / 100) frames; past the end (0, 0, 0). */
export function zoomPass(buffer: DecodedAudio): PeakPass {
  const frames = buffer.length;
  const buckets = Math.max(0, Math.ceil(buffer.duration * ZOOM_RATE));
  const n = Math.max(1, Math.floor(buffer.sampleRate / ZOOM_RATE));
  const peaks = new Float32Array(buckets * 3);
  const [left, right] = frames > 0 ? channels(buffer) : [new Float32Array(0), new Float32Array(0)];
  return {
    peaks,
    buckets,
    framesPerBucket: n,
    fill(from, to) {
      for (let b = from; b < to; b++) {
        const first = b * n;
        const count = Math.min(frames, first + n) - first;
        if (count > 0) reduce(peaks, b, left, right, first, count, frames - 1, n);
      }
    },
  };
}

const whole = (pass: PeakPass) => {
  pass.fill(0, pass.buckets);
  return pass.peaks;
};

export const computeOverviewPeaks = (buffer: DecodedAudio): WaveformPeaks => whole(overviewPass(buffer));
export const computeZoomPeaks = (buffer: DecodedAudio): WaveformPeaks => whole(zoomPass(buffer));

/** Mean max, mean min and mean rate of the overview buckets under column `x` of `w` (zeros when none). */
export function overviewColumn(
  peaks: WaveformPeaks,
  x: number,
  w: number,
): { max: number; min: number; rate: number } {
  const buckets = peaks.length / 3;
  const from = Math.floor((x / w) * buckets);
  const to = Math.min(buckets, Math.floor(((x + 1) / w) * buckets));
  if (to <= from) return { max: 0, min: 0, rate: 0 };
  let max = 0;
  let min = 0;
  let rate = 0;
  for (let b = from; b < to; b++) {
    max += peaks[3 * b];
    min += peaks[3 * b + 1];
    rate += peaks[3 * b + 2];
  }
  const count = to - from;
  return { max: max / count, min: min / count, rate: rate / count };
}

/** The overview's shaping of a column's means: quiet passages pulled down, loud ones up to ±1. */
export function shapeColumn(max: number, min: number): { top: number; bottom: number } {
  return {
    top: Math.min(1, 1.2 * Math.pow(Math.max(0, max), 1.5)),
    bottom: Math.max(-1, -1.2 * Math.pow(Math.abs(min), 1.5)),
  };
}
