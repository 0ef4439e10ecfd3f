// What runs before the first paint of a later start, run by hand after `make build`:
//   node bench/startup/phases.mjs [runs]
// Median over `runs` (5) later starts on one profile (started once before, untimed), in ms from exec: the
// page's navigation starting (the host and its web process up), the document read and parsed, the entry
// script asking for the stored state, the stores filled (the state read and the interface's modules
// evaluated), the first contentful paint; beside the bare window's navigation start and first paint, in
// the same run. Then the size of each script and style file the page's document names. BENCH_SMOKE=1: one
// run.
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { freshProfile, launchApp, repoRoot, startDesktop, waitFor } from '../../tests/e2e/harness/native.mjs';
import { enterOnce } from '../idle/program-cases.mjs';
import { anchorBinary, median } from '../idle/measure.mjs';
import { sized } from '../smoke.mjs';

const runs = sized(Number(process.argv[2]) || 5, 1);
const desktop = await startDesktop();
const profile = freshProfile();

async function phases(options = { profile }) {
  const app = await launchApp(desktop, options);
  try {
    await app.ready(30000);
    await waitFor(() => app.run(() => performance.getEntriesByName('first-contentful-paint').length > 0), {
      what: 'first contentful paint',
      timeout: 30000,
    });
    const page = await app.run(() => {
      const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? null;
      const nav = performance.getEntriesByType('navigation')[0];
      return {
        origin: performance.timeOrigin,
        marks: {
          'document read': nav?.responseEnd ?? null,
          'document parsed': nav?.domInteractive ?? null,
          'stored state asked': at('halvix:state-requested'),
          'stores filled': at('halvix:stores-filled'),
          'first contentful paint': at('first-contentful-paint'),
        },
      };
    });
    const offset = page.origin - Number(app.startNs() / 1000000n);
    const marks = { 'navigation start': offset };
    for (const [k, v] of Object.entries(page.marks)) marks[k] = v === null ? null : offset + v;
    return { marks };
  } finally {
    await app.quit();
  }
}

const results = [];
const bare = [];
const bareOptions = { profile: freshProfile(), binary: anchorBinary, args: ['--page=static'] };
try {
  await enterOnce(await launchApp(desktop, { profile }));
  await phases(bareOptions);
  for (let i = 0; i < runs; i++) {
    bare.push(await phases(bareOptions));
    results.push(await phases());
  }
} finally {
  await desktop.stop();
  profile.remove();
  bareOptions.profile.remove();
}
const ms = (v) => (v === null || v === undefined ? '-' : `${v.toFixed(0)} ms`);
console.log(`later starts over ${runs} runs, median ms from exec`);
const marks = Object.keys(results[0].marks).map((name) => [
  name,
  median(results.map((r) => r.marks[name] ?? Infinity)),
]);
for (const [name, at] of marks.sort((a, b) => a[1] - b[1])) console.log(`${name.padEnd(26)} ${ms(at)}`);
const at = (list, name) => median(list.map((r) => r.marks[name] ?? Infinity));
console.log(
  `bare window: navigation start ${ms(at(bare, 'navigation start'))}, ` +
    `first contentful paint ${ms(at(bare, 'first contentful paint'))}`,
);
const dist = join(repoRoot, 'dist');
const named = [
  ...readFileSync(join(dist, 'index.html'), 'utf8').matchAll(/(?:src|href)="\/([^"?]+\.(?:js|css))"/g),
];
let total = 0;
console.log('files the document names:');
for (const [, file] of named) {
  const bytes = statSync(join(dist, file)).size;
  total += bytes;
  console.log(`  ${file.padEnd(44)} ${(bytes / 1024).toFixed(0).padStart(5)} KB`);
}
console.log(`  together ${(total / 1024).toFixed(0)} KB`);
