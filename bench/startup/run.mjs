// Time from exec of the program to the page's first contentful paint, median of N runs (default 5).
//   node bench/startup/run.mjs [runs] [--same-profile]
// Needs a built program (make build). Each run uses a fresh profile (a first start: no font or web caches
// yet); with --same-profile every run uses one profile that an untimed run has started once (a later start).
import { rmSync } from 'node:fs';
import { startDesktop, launchApp, waitFor, freshProfile } from '../../tests/e2e/harness/native.mjs';
import { sized } from '../smoke.mjs';

// BENCH_SMOKE=1: one run.
const runs = sized(Number(process.argv.find((a) => /^\d+$/.test(a)) || 5), 1);
const sameProfile = process.argv.includes('--same-profile');
const desktop = await startDesktop();
const shared = sameProfile ? freshProfile() : null;

async function firstPaint() {
  const app = await launchApp(desktop, shared ? { profile: shared } : {});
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
    return paintEpochMs - Number(app.startNs() / 1000000n);
  } finally {
    await app.quit({ removeProfile: !shared });
  }
}

const times = [];
try {
  if (shared) await firstPaint();
  for (let i = 0; i < runs; i++) times.push(await firstPaint());
} finally {
  await desktop.stop();
  if (shared) rmSync(shared.home, { recursive: true, force: true });
}
times.sort((a, b) => a - b);
const kind = shared ? 'later starts, one profile' : 'first starts, fresh profiles';
console.log(`exec to first paint over ${runs} runs, ${kind} (ms): ${times.map((t) => t.toFixed(0)).join(', ')}`);
console.log(`median: ${times[Math.floor(times.length / 2)].toFixed(0)} ms`);
