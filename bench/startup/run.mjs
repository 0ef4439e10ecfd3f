// Time from exec of the program to the page's first contentful paint, median of N runs (default 5).
//   node bench/startup/run.mjs [runs]
// Needs a built program (make build). Each run uses a fresh profile.
import { startDesktop, launchApp, waitFor } from '../../tests/e2e/harness/native.mjs';

const runs = Number(process.argv[2] || 5);
const desktop = await startDesktop();
const times = [];
try {
  for (let i = 0; i < runs; i++) {
    const app = await launchApp(desktop);
    try {
      await app.ready(30000);
      const paintEpochMs = await waitFor(
        () =>
          app.run(() => {
            const p = performance.getEntriesByName('first-contentful-paint')[0];
            return p ? performance.timeOrigin + p.startTime : null;
          }),
        { what: 'first contentful paint' },
      );
      const startMs = Number(app.startNs() / 1000000n);
      times.push(paintEpochMs - startMs);
    } finally {
      await app.quit({ removeProfile: true });
    }
  }
} finally {
  await desktop.stop();
}
times.sort((a, b) => a - b);
console.log(`exec to first paint over ${runs} runs (ms): ${times.map((t) => t.toFixed(0)).join(', ')}`);
console.log(`median: ${times[Math.floor(times.length / 2)].toFixed(0)} ms`);
