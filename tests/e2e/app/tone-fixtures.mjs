// Which of a few test tones the null sink plays, window by window: generated sine tracks of distinct
// frequencies, and a Goertzel filter per frequency over the recorded left channel.
import { pcmWav } from '../harness/wav.mjs';

export const RATE = 44100;

/** A stereo 16-bit WAV of a sine at `freq` Hz and half scale. */
export const sineWav = (freq, seconds) =>
  pcmWav({
    frames: Math.round(seconds * RATE),
    rate: RATE,
    sample: (i) => 0.5 * Math.sin((2 * Math.PI * freq * i) / RATE),
  });

function amplitude(pcm, start, n, freq) {
  const w = (2 * Math.PI * freq) / RATE;
  const coeff = 2 * Math.cos(w);
  let s1 = 0;
  let s2 = 0;
  for (let i = 0; i < n; i++) {
    const x = pcm.readInt16LE((start + i) * 4) / 32768;
    const s = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return (2 * Math.sqrt(Math.max(0, power))) / n;
}

/** Per window of `ms`: its start in seconds from `pcm`'s beginning and each frequency's amplitude (0-1). */
export function toneWindows(pcm, freqs, ms = 50) {
  const n = Math.round((RATE * ms) / 1000);
  const frames = Math.floor(pcm.length / 4);
  const windows = [];
  for (let start = 0; start + n <= frames; start += n) {
    windows.push({ at: start / RATE, levels: freqs.map((f) => amplitude(pcm, start, n, f)) });
  }
  return windows;
}

/**
 * The windows as runs of the same set of sounding tones (named by index, joined by "+", "" for none),
 * each with its start and length in seconds. Runs shorter than `minSeconds` (a window's edge across a
 * change) are folded into the run before them.
 */
export function toneRuns(windows, { threshold = 0.01, minSeconds = 0.1 } = {}) {
  const step = windows.length > 1 ? windows[1].at - windows[0].at : 0.05;
  const raw = [];
  for (const w of windows) {
    const tones = w.levels.flatMap((level, i) => (level > threshold ? [i] : [])).join('+');
    const last = raw.at(-1);
    if (last && last.tones === tones) last.seconds += step;
    else raw.push({ tones, at: w.at, seconds: step });
  }
  const runs = [];
  for (const run of raw) {
    const last = runs.at(-1);
    if (last && (run.seconds < minSeconds || last.tones === run.tones)) last.seconds += run.seconds;
    else runs.push({ ...run });
  }
  return runs.map((r) => ({ ...r, at: Number(r.at.toFixed(2)), seconds: Number(r.seconds.toFixed(2)) }));
}
