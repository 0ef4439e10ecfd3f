// The default scene's sounds, synthesised from a seeded generator so that every build makes the same
// samples: mono, 44.1 kHz, each normalised to the same peak.

export const SAMPLE_RATE = 44100;
const TAU = Math.PI * 2;

/** Mulberry32: a small seeded generator with a fraction in [0, 1) per call. */
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

type Random = () => number;

const samples = (seconds: number) => new Float32Array(Math.round(seconds * SAMPLE_RATE));
const at = (seconds: number) => Math.round(seconds * SAMPLE_RATE);

/** RBJ biquad over a buffer in place; `freq` may follow the sample index. */
function biquad(
  buffer: Float32Array,
  type: 'lowpass' | 'highpass' | 'bandpass',
  freq: number | ((i: number) => number),
  q: number,
): Float32Array {
  let x1 = 0,
    x2 = 0,
    y1 = 0,
    y2 = 0;
  for (let i = 0; i < buffer.length; i++) {
    const f = typeof freq === 'number' ? freq : freq(i);
    const w = (TAU * Math.min(f, SAMPLE_RATE * 0.45)) / SAMPLE_RATE;
    const alpha = Math.sin(w) / (2 * q);
    const cos = Math.cos(w);
    let b0, b1, b2;
    if (type === 'lowpass') [b0, b1, b2] = [(1 - cos) / 2, 1 - cos, (1 - cos) / 2];
    else if (type === 'highpass') [b0, b1, b2] = [(1 + cos) / 2, -(1 + cos), (1 + cos) / 2];
    else [b0, b1, b2] = [alpha, 0, -alpha];
    const a0 = 1 + alpha,
      a1 = -2 * cos,
      a2 = 1 - alpha;
    const x = buffer[i];
    const y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    buffer[i] = y;
  }
  return buffer;
}

function noise(length: number, random: Random): Float32Array {
  const out = new Float32Array(length);
  for (let i = 0; i < length; i++) out[i] = random() * 2 - 1;
  return out;
}

/** Adds `source` into `target` from sample `offset`, scaled. */
function mix(target: Float32Array, source: Float32Array, offset = 0, gain = 1): void {
  for (let i = 0; i < source.length && offset + i < target.length; i++)
    target[offset + i] += source[i] * gain;
}

/** A tone whose frequency may move: band-limited sawtooth from `harmonics` partials. */
function saw(seconds: number, freq: (t: number) => number, harmonics = 12): Float32Array {
  const out = samples(seconds);
  let phase = 0;
  for (let i = 0; i < out.length; i++) {
    const f = freq(i / SAMPLE_RATE);
    phase += f / SAMPLE_RATE;
    let v = 0;
    for (let h = 1; h <= harmonics && h * f < SAMPLE_RATE * 0.45; h++) v += Math.sin(TAU * h * phase) / h;
    out[i] = v * 0.6;
  }
  return out;
}

function sine(seconds: number, freq: (t: number) => number): Float32Array {
  const out = samples(seconds);
  let phase = 0;
  for (let i = 0; i < out.length; i++) {
    phase += freq(i / SAMPLE_RATE) / SAMPLE_RATE;
    out[i] = Math.sin(TAU * phase);
  }
  return out;
}

/** Multiplies by an envelope of the time in seconds. */
function shape(buffer: Float32Array, envelope: (t: number) => number): Float32Array {
  for (let i = 0; i < buffer.length; i++) buffer[i] *= envelope(i / SAMPLE_RATE);
  return buffer;
}

const decay = (rate: number) => (t: number) => Math.exp(-t * rate);
/** Attack over `a` seconds, hold, release over the last `r` seconds of `length`. */
const ar = (a: number, r: number, length: number) => (t: number) =>
  Math.min(1, t / a, Math.max(0, (length - t) / r));

function drumHit(seconds: number, from: number, to: number, random: Random, noiseGain = 0.3): Float32Array {
  const body = shape(
    sine(seconds, (t) => to + (from - to) * Math.exp(-t * 30)),
    decay(9),
  );
  mix(body, shape(biquad(noise(at(seconds), random), 'bandpass', 1800, 0.8), decay(25)), 0, noiseGain);
  return body;
}

function snare(random: Random, gain = 1): Float32Array {
  const hit = shape(
    sine(0.18, (t) => 190 - t * 200),
    decay(30),
  );
  mix(hit, shape(biquad(noise(at(0.18), random), 'highpass', 1500, 0.7), decay(22)), 0, 0.9);
  return shape(hit, () => gain);
}

function cymbalWash(seconds: number, random: Random, rate: number): Float32Array {
  const wash = biquad(noise(at(seconds), random), 'highpass', 5200, 0.6);
  for (const f of [3120, 4480, 5870, 7310])
    mix(
      wash,
      sine(seconds, () => f * (1 + random() * 0.01)),
      0,
      0.05,
    );
  return shape(wash, decay(rate));
}

function normalise(buffer: Float32Array, peak = 0.89): Float32Array {
  let max = 0;
  for (const v of buffer) max = Math.max(max, Math.abs(v));
  if (max > 0) for (let i = 0; i < buffer.length; i++) buffer[i] *= peak / max;
  // A short fade at both ends so no sound starts or stops with a click.
  const edge = at(0.003);
  for (let i = 0; i < edge && i < buffer.length; i++) {
    buffer[i] *= i / edge;
    buffer[buffer.length - 1 - i] *= i / edge;
  }
  return buffer;
}

const notes = (semitones: number) => 261.63 * 2 ** (semitones / 12);

export const SOUNDS = {
  airhorn() {
    const out = samples(1.4);
    for (const [f, detune] of [
      [466, 0],
      [587, 0.4],
      [699, 0.9],
    ]) {
      mix(
        out,
        saw(
          1.4,
          (t) => f * (1 + 0.006 * Math.sin(TAU * (5.5 + detune) * t)) * (t < 0.05 ? 0.92 + t * 1.6 : 1),
        ),
        0,
        0.4,
      );
    }
    return shape(biquad(out, 'lowpass', 3800, 0.9), ar(0.02, 0.15, 1.4));
  },
  applause(random: Random) {
    const out = samples(3);
    for (let i = 0; i < 260; i++) {
      const start = random() * 2.85;
      const clap = shape(biquad(noise(at(0.03), random), 'bandpass', 900 + random() * 2200, 1.2), decay(140));
      mix(out, clap, at(start), 0.4 + random() * 0.6);
    }
    return shape(out, ar(0.25, 0.9, 3));
  },
  drumRoll(random: Random) {
    const out = samples(2.3);
    let t = 0;
    while (t < 1.8) {
      mix(out, snare(random, 0.35 + (t / 1.8) * 0.5), at(t));
      t += 0.09 - (t / 1.8) * 0.045;
    }
    mix(out, snare(random, 1), at(1.85));
    mix(out, cymbalWash(0.45, random, 6), at(1.85), 0.6);
    return out;
  },
  cymbal: (random: Random) => cymbalWash(2.2, random, 2.4),
  rimshot(random: Random) {
    const out = samples(1.4);
    mix(out, drumHit(0.3, 260, 150, random), at(0));
    mix(out, drumHit(0.3, 180, 95, random), at(0.22));
    mix(out, snare(random), at(0.5));
    mix(out, cymbalWash(0.9, random, 4), at(0.5), 0.8);
    return out;
  },
  fanfare() {
    const out = samples(2.1);
    const steps: [number, number, number][] = [
      [0, 0, 0.18],
      [7, 0.2, 0.18],
      [4, 0.4, 0.18],
      [12, 0.6, 1.5],
    ];
    for (const [note, start, length] of steps) {
      for (const harmony of [0, 4, 7]) {
        const tone = shape(
          saw(length, (t) => notes(note + harmony) * (1 + 0.004 * Math.sin(TAU * 5 * t)), 10),
          ar(0.025, 0.12, length),
        );
        mix(out, tone, at(start), harmony === 0 ? 0.5 : 0.25);
      }
    }
    return biquad(out, 'lowpass', 3200, 0.8);
  },
  gong(random: Random) {
    const out = samples(3.6);
    for (const [ratio, rate] of [
      [1, 0.9],
      [1.52, 1.2],
      [2.31, 1.5],
      [2.74, 1.9],
      [3.9, 2.6],
      [5.1, 3.4],
    ]) {
      const f = 92 * ratio * (1 + random() * 0.004);
      mix(
        out,
        shape(
          sine(3.6, (t) => f * (1 + 0.002 * Math.sin(TAU * 0.7 * t))),
          (t) => Math.min(1, t / 0.015) * Math.exp(-t * rate),
        ),
        0,
        1 / ratio,
      );
    }
    return out;
  },
  whoosh(random: Random) {
    const out = biquad(
      noise(at(1.2), random),
      'bandpass',
      (i) => 300 + 3200 * Math.sin((Math.PI * i) / at(1.2)),
      2.2,
    );
    return shape(out, (t) => Math.sin((Math.PI * t) / 1.2) ** 2);
  },
  ding() {
    const out = samples(1.6);
    for (const [ratio, rate, gain] of [
      [1, 2.5, 1],
      [2.76, 4, 0.5],
      [5.4, 7, 0.25],
      [8.93, 11, 0.12],
    ]) {
      mix(
        out,
        shape(
          sine(1.6, () => 1318.5 * ratio),
          decay(rate),
        ),
        0,
        gain,
      );
    }
    return out;
  },
  buzzer() {
    const out = samples(1.0);
    const square = sine(1.0, () => 104);
    for (let i = 0; i < out.length; i++) out[i] = Math.tanh(square[i] * 6) * 0.6;
    mix(
      out,
      saw(1.0, () => 208, 20),
      0,
      0.3,
    );
    return shape(out, ar(0.01, 0.04, 1.0));
  },
  crowdCheer(random: Random) {
    const out = biquad(noise(at(2.8), random), 'bandpass', 1100, 0.5);
    shape(out, () => 0.5);
    for (let v = 0; v < 24; v++) {
      const start = random() * 0.6;
      const length = 1.4 + random() * 0.8;
      const base = 220 + random() * 420;
      const voice = saw(
        length,
        (t) => base * (1 + 0.25 * Math.min(1, t * 3) + 0.02 * Math.sin(TAU * (4 + random()) * t)),
        6,
      );
      mix(
        out,
        shape(biquad(voice, 'bandpass', 900 + random() * 900, 1.5), ar(0.15, 0.5, length)),
        at(start),
        0.12,
      );
    }
    return shape(out, ar(0.3, 0.7, 2.8));
  },
  countdown() {
    const out = samples(3.6);
    for (const start of [0, 1, 2])
      mix(
        out,
        shape(
          sine(0.18, () => 880),
          ar(0.005, 0.03, 0.18),
        ),
        at(start),
        0.8,
      );
    mix(
      out,
      shape(
        sine(0.6, () => 1760),
        ar(0.005, 0.15, 0.6),
      ),
      at(3),
      0.8,
    );
    return out;
  },
  stinger(random: Random) {
    const out = samples(2.0);
    const hits: [number, number, number][] = [
      [0, 0.25, -24],
      [0.35, 0.25, -23],
      [0.75, 1.25, -22],
    ];
    for (const [start, length, note] of hits) {
      for (const interval of [0, 7, 12, 15]) {
        mix(
          out,
          shape(
            saw(length, () => notes(note + interval), 16),
            ar(0.01, 0.2, length),
          ),
          at(start),
          0.3,
        );
      }
      mix(out, drumHit(0.5, 110, 45, random, 0.1), at(start), 0.8);
    }
    return biquad(out, 'lowpass', 2400, 0.8);
  },
  recordScratch(random: Random) {
    const out = saw(0.8, (t) => Math.max(40, 500 + 420 * Math.sin(TAU * 7 * t) * (1 - t)), 24);
    mix(out, biquad(noise(at(0.8), random), 'bandpass', 2000, 1), 0, 0.3);
    return shape(out, ar(0.005, 0.2, 0.8));
  },
  powerDown() {
    const out = saw(1.6, (t) => 30 + 770 * Math.exp(-t * 3.2), 18);
    return shape(biquad(out, 'lowpass', 2500, 0.8), (t) => Math.min(1, t / 0.01) * Math.max(0, 1 - t / 1.6));
  },
  micDrop(random: Random) {
    const out = samples(1.3);
    mix(out, drumHit(0.6, 140, 40, random, 0.6), 0);
    for (const [start, gain] of [
      [0.16, 0.5],
      [0.27, 0.3],
    ])
      mix(out, drumHit(0.25, 300, 180, random, 0.8), at(start), gain);
    mix(
      out,
      shape(
        sine(1.0, () => 2637),
        (t) => 0.12 * Math.min(1, t * 6) * Math.exp(-t * 2.5),
      ),
      at(0.3),
    );
    return out;
  },
  hit(random: Random) {
    const out = drumHit(0.7, 160, 42, random, 0.5);
    mix(out, cymbalWash(0.5, random, 9), 0, 0.25);
    return out;
  },
} satisfies Record<string, (random: Random) => Float32Array>;

export type SoundName = keyof typeof SOUNDS;

/** One sound, made from its own seed so that changing another sound leaves it as it was. */
export function synthesise(name: SoundName, seed: number): Float32Array {
  return normalise(SOUNDS[name](seededRandom(seed)));
}

/** 16-bit PCM mono WAV. */
export function encodeWav(buffer: Float32Array, sampleRate = SAMPLE_RATE): Uint8Array {
  const out = new Uint8Array(44 + buffer.length * 2);
  const view = new DataView(out.buffer);
  const ascii = (offset: number, text: string) =>
    [...text].forEach((c, i) => (out[offset + i] = c.charCodeAt(0)));
  ascii(0, 'RIFF');
  view.setUint32(4, 36 + buffer.length * 2, true);
  ascii(8, 'WAVEfmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 1, true);
  view.setUint32(24, sampleRate, true);
  view.setUint32(28, sampleRate * 2, true);
  view.setUint16(32, 2, true);
  view.setUint16(34, 16, true);
  ascii(36, 'data');
  view.setUint32(40, buffer.length * 2, true);
  pcm16(buffer).forEach((v, i) => view.setInt16(44 + i * 2, v, true));
  return out;
}

/** The samples as 16-bit PCM, clipped to full scale: what both the WAV and the MP3 files carry. */
export function pcm16(buffer: Float32Array): Int16Array {
  return Int16Array.from(buffer, (v) => Math.round(Math.max(-1, Math.min(1, v)) * 32767));
}
