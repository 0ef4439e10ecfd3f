// Deck waveform load benchmark, run by hand:
//   node bench/waveforms/waveforms-bench.mjs
//   BENCH_SMOKE=1: a 15 s track only
//
// Chromium, the waveform lab page (overview, zoomed waveform, meter and cover over a fake deck). For a
// generated stereo track of 5 and of 60 minutes at 44.1 kHz, made before the clock starts: the time from
// putting the track on the deck until both waveforms have drawn it, the main-thread time spent passing
// over the samples, the longest gap between two animation frames meanwhile and the longest task.
import { closeAll } from "../../tests/e2e/harness/browser.mjs";
import { openLab } from "../../tests/e2e/page/pads-lab.mjs";
import { sized } from "../smoke.mjs";

const lab = await openLab("waveforms", {}, (p) =>
  p.waitForFunction(() => "deckLab" in globalThis),
);
const { page } = lab;
try {
  for (const minutes of sized([5, 60], [0.25])) {
    const id = `bench-${minutes}`;
    await page.evaluate(
      ([id, seconds]) => globalThis.deckLab.prepare(id, seconds),
      [id, minutes * 60],
    );
    const result = await page.evaluate(
      ([id, seconds]) =>
        new Promise((resolve) => {
          const lab = globalThis.deckLab;
          const longTasks = [];
          const observer = new PerformanceObserver((list) =>
            longTasks.push(...list.getEntries().map((e) => e.duration)),
          );
          observer.observe({ type: "longtask" });
          const workBefore = lab.work.ms;
          let last = performance.now();
          let longestGap = 0;
          const start = last;
          const drawn = () =>
            [...document.querySelectorAll("canvas")].filter(
              (c) => c.dataset.drawn === "track",
            ).length === 2;
          const frame = () => {
            const now = performance.now();
            longestGap = Math.max(longestGap, now - last);
            last = now;
            if (drawn()) {
              observer.disconnect();
              resolve({
                loadMs: now - start,
                passMs: lab.work.ms - workBefore,
                longestFrameGapMs: longestGap,
                longestTaskMs: Math.max(0, ...longTasks),
              });
            } else requestAnimationFrame(frame);
          };
          lab.loadTrack({ id, seconds, time: seconds / 2 });
          requestAnimationFrame(frame);
        }),
      [id, minutes * 60],
    );
    const round = (v) => Math.round(v * 10) / 10;
    console.log(
      `${minutes} min: drawn after ${round(result.loadMs)} ms, ` +
        `sample passes ${round(result.passMs)} ms of main thread, ` +
        `longest frame gap ${round(result.longestFrameGapMs)} ms, ` +
        `longest task ${round(result.longestTaskMs)} ms`,
    );
  }
} finally {
  await closeAll();
  lab.remove();
}
