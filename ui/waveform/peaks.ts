// Reduction of a decoded sound to buckets of (peak, zero-crossing rate), the data every waveform draws.

/** A sound's waveform data: its buckets as (peak, crossing rate) pairs and its length in seconds. */
export interface WaveformData {
  peaks: Float32Array;
  duration: number;
}

/**
 * `buckets` pairs [peak, rate] in bucket order from one channel. Each bucket covers floor(length / buckets)
 * samples (the tail is left out); the peak is the largest absolute sample, the rate the sign changes per
 * sample, where 0 counts as positive and the value before a bucket's first sample as 0. Too few samples for
 * one per bucket gives all zeros.
 */
export function reducePeaks(samples: ArrayLike<number>, buckets: number): Float32Array {
  const out = new Float32Array(buckets * 2);
  const per = Math.floor(samples.length / buckets);
  if (per < 1) return out;
  for (let b = 0; b < buckets; b++) {
    let peak = 0;
    let crossings = 0;
    let negative = false;
    const end = (b + 1) * per;
    for (let i = b * per; i < end; i++) {
      const v = samples[i];
      const a = v < 0 ? -v : v;
      if (a > peak) peak = a;
      const below = v < 0;
      if (below !== negative) crossings++;
      negative = below;
    }
    out[2 * b] = peak;
    out[2 * b + 1] = crossings / per;
  }
  return out;
}
