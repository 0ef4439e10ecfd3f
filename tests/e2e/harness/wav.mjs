// Test audio written at test time: 16-bit PCM WAV files from a sample function.
import { execFileSync } from 'node:child_process';

/** A 16-bit WAV of `frames` frames; `sample(i, channel)` gives each sample in -1..1. */
export function pcmWav({ frames, channels = 2, rate = 44100, sample }) {
  const block = channels * 2;
  const data = Buffer.alloc(44 + frames * block);
  data.write('RIFF', 0);
  data.writeUInt32LE(36 + frames * block, 4);
  data.write('WAVEfmt ', 8);
  data.writeUInt32LE(16, 16);
  data.writeUInt16LE(1, 20);
  data.writeUInt16LE(channels, 22);
  data.writeUInt32LE(rate, 24);
  data.writeUInt32LE(rate * block, 28);
  data.writeUInt16LE(block, 32);
  data.writeUInt16LE(16, 34);
  data.write('data', 36);
  data.writeUInt32LE(frames * block, 40);
  for (let i = 0; i < frames; i++) {
    for (let c = 0; c < channels; c++) {
      const v = Math.max(-1, Math.min(1, sample(i, c)));
      data.writeInt16LE(Math.round(v * 32767), 44 + i * block + c * 2);
    }
  }
  return data;
}

/** A 16-bit stereo WAV of a 440 Hz sine at half scale. */
export const toneWav = (seconds, rate = 44100) =>
  pcmWav({
    frames: Math.round(seconds * rate),
    rate,
    sample: (i) => Math.round(Math.sin((2 * Math.PI * 440 * i) / rate) * 16383) / 32767,
  });

/** A mono kick drum on every beat at `bpm`: a falling 150-50 Hz thump of 150 ms. */
export function kickWav(seconds, bpm = 120, rate = 44100) {
  const beat = Math.round((60 / bpm) * rate);
  return pcmWav({
    frames: Math.round(seconds * rate),
    channels: 1,
    rate,
    sample: (i) => {
      const t = (i % beat) / rate;
      if (t > 0.15) return 0;
      const phase = 2 * Math.PI * (50 * t + (100 * 0.03) * (1 - Math.exp(-t / 0.03)));
      return 0.9 * Math.exp(-t / 0.05) * Math.sin(phase);
    },
  });
}

/** ffmpeg run quietly, overwriting its output: `ffmpeg('-i', wav, '-c:a', 'aac', m4a)`. */
export const ffmpeg = (...args) =>
  execFileSync('ffmpeg', ['-nostdin', '-loglevel', 'error', '-y', ...args]);
