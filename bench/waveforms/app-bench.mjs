// Deck waveform load benchmark in the real program, run by hand after `make build`:
//   node bench/waveforms/app-bench.mjs
//   BENCH_SMOKE=1: a 15 s WAV only
//
// For a generated stereo 44.1 kHz WAV of 5 and of 60 minutes, read by its path through the native read:
// the deck loads it paused, then the clock runs from the end of the load (decoded, on the deck) until both
// waveforms have drawn it. Reports that time, the longest gap between two animation frames meanwhile, the
// stretch the pass over the samples took and the longest frame gap inside it. Then the pass alone: a buffer
// of the same length made in the page, reduced at both resolutions by a fresh memo (sliced, as the deck
// does) and in one go (the main-thread time of the work itself), with the longest frame gap of each.
import { createWriteStream, rmSync } from 'node:fs';
import { join } from 'node:path';
import { once } from 'node:events';
import { startDesktop, launchApp, waitFor } from '../../tests/e2e/harness/native.mjs';
import { sized } from '../smoke.mjs';

/** Writes a 16-bit stereo WAV of a 440 Hz sine with a slow swell, in chunks (an hour is 635 MB). */
async function writeTone(path, seconds, rate = 44100) {
  const frames = seconds * rate;
  const out = createWriteStream(path);
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + frames * 4, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(2, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 4, 28);
  header.writeUInt16LE(4, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(frames * 4, 40);
  out.write(header);
  const chunk = rate * 10;
  for (let start = 0; start < frames; start += chunk) {
    const n = Math.min(chunk, frames - start);
    const data = Buffer.alloc(n * 4);
    for (let i = 0; i < n; i++) {
      const f = start + i;
      const v = Math.round(
        Math.sin((2 * Math.PI * 440 * f) / rate) * (0.3 + 0.2 * Math.sin(f / rate)) * 32767,
      );
      data.writeInt16LE(v, i * 4);
      data.writeInt16LE(v, i * 4 + 2);
    }
    if (!out.write(data)) await once(out, 'drain');
  }
  out.end();
  await once(out, 'finish');
}

const desktop = await startDesktop();
const app = await launchApp(desktop);
try {
  await app.ready(30000);
  await waitFor(() => app.run(() => !!window.__halvixDeck && !!window.__halvixStores), { what: 'the deck' });
  // A freshly started webview on a busy machine may draw no frames for a while: measure once frames flow.
  await waitFor(
    () =>
      app.run(async () => {
        for (let i = 0; i < 10; i++) {
          const start = performance.now();
          await new Promise((r) => requestAnimationFrame(r));
          if (performance.now() - start > 100) return false;
        }
        return true;
      }),
    { what: 'steady frames', timeout: 120000 },
  );
  const idleGap = await app.run(async () => {
    let last = performance.now();
    let longest = 0;
    const end = last + 2000;
    while (performance.now() < end) {
      await new Promise((r) => requestAnimationFrame(r));
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
    }
    return longest;
  });
  console.log(`baseline: longest frame gap ${Math.round(idleGap)} ms over 2 s with nothing loading`);
  for (const minutes of sized([5, 60], [0.25])) {
    const path = join(app.profile.home, `bench-${minutes}.wav`);
    await writeTone(path, minutes * 60);
    const result = await app.run(
      async (id, path, seconds) => {
        const { useLibrary } = window.__halvixStores;
        const { musicPlayer } = window.__halvixDeck;
        const memo = window.__halvixDeck.peakMemo.trackPeakMemo;
        const asked = memo.peaks;
        let passStart = null;
        let passEnd = null;
        memo.peaks = function (...call) {
          // Only this track's runs: the track-list change before the load re-runs the previous track's.
          if (Math.abs(call[0].duration - seconds) < 1) passStart ??= performance.now();
          const answer = asked.apply(this, call);
          void answer.then(() => (passEnd = performance.now()));
          return answer;
        };
        const gaps = [];
        const track = { id, title: id, artist: '', album: '', url: path, source: 'imported', addedAt: 1 };
        useLibrary.getState().addTracks([track]);
        const longTasks = [];
        let observer;
        try {
          observer = new PerformanceObserver((list) =>
            longTasks.push(...list.getEntries().map((e) => e.duration)),
          );
          observer.observe({ type: 'longtask' });
        } catch {
          observer = undefined;
        }
        await musicPlayer.load({ ...track, durationSec: 0, category: 'imported', bpm: 1, key: '' }, false);
        const start = performance.now();
        let last = start;
        let longestGap = 0;
        const drawn = () =>
          [
            ...document.querySelectorAll(
              '[data-part="overview-waveform"] canvas, [data-part="zoomed-waveform"] canvas',
            ),
          ].every((c) => c.dataset.drawn === 'track');
        return new Promise((resolve) => {
          const frame = () => {
            const now = performance.now();
            longestGap = Math.max(longestGap, now - last);
            gaps.push([last, now]);
            last = now;
            if (drawn()) {
              observer?.disconnect();
              memo.peaks = asked;
              const inPass = gaps.filter(([a, b]) => passStart !== null && b > passStart && a < passEnd);
              resolve({
                drawnMs: now - start,
                longestGap,
                passMs: passStart === null ? null : passEnd - passStart,
                passGap: Math.max(0, ...inPass.map(([a, b]) => b - a)),
                longestTask: observer ? Math.max(0, ...longTasks) : null,
              });
            } else requestAnimationFrame(frame);
          };
          requestAnimationFrame(frame);
        });
      },
      `bench-${minutes}`,
      path,
      minutes * 60,
    );
    const r = (v) => (v === null ? 'not reported' : `${Math.round(v)} ms`);
    console.log(
      `${minutes} min: both waveforms drawn ${r(result.drawnMs)} after the load, ` +
        `longest frame gap ${r(result.longestGap)}, longest task ${r(result.longestTask)}; ` +
        `the pass took ${r(result.passMs)}, longest frame gap inside it ${r(result.passGap)}`,
    );
    const alone = await app.run(async (seconds) => {
      const { createPeakMemo } = window.__halvixDeck.peakMemo;
      const rate = 44100;
      const buffer = new AudioBuffer({ length: seconds * rate, numberOfChannels: 2, sampleRate: rate });
      for (let c = 0; c < 2; c++) {
        const data = buffer.getChannelData(c);
        for (let i = 0; i < data.length; i++) data[i] = Math.sin(i / 16) * (0.3 + 0.2 * Math.sin(i / rate));
      }
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      const measure = async (work) => {
        await frame();
        let last = performance.now();
        let longest = 0;
        let going = true;
        const tick = () => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
          if (going) requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
        const start = performance.now();
        await work();
        const took = performance.now() - start;
        await frame();
        going = false;
        return { took, longest };
      };
      const sliced = await measure(async () => {
        const memo = createPeakMemo();
        await Promise.all([memo.peaks(buffer, 'overview'), memo.peaks(buffer, 'zoom')]);
      });
      const whole = await measure(async () => {
        const memo = createPeakMemo({ sliceMs: Infinity });
        await Promise.all([memo.peaks(buffer, 'overview'), memo.peaks(buffer, 'zoom')]);
      });
      return { sliced, whole };
    }, minutes * 60);
    console.log(
      `${minutes} min, the pass alone: sliced ${r(alone.sliced.took)} with longest frame gap ` +
        `${r(alone.sliced.longest)}; in one go ${r(alone.whole.took)} of main thread, ` +
        `longest frame gap ${r(alone.whole.longest)}`,
    );
    rmSync(path, { force: true });
  }
} finally {
  await app.quit({ removeProfile: true });
  await desktop.stop();
}
