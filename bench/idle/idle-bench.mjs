// Idle cost benchmark, run by hand:
//   node bench/idle/idle-bench.mjs [seconds]
//
// The real program on a private X server (software rendering), driven through WebDriver. For each view
// (pads, scenes, music, settings) with nothing sounding, and for the pads view with four loop pads
// sounding, it reads the CPU time of the host and of its web process from /proc over `seconds` (10 by
// default) and reports it as a share of one core.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchApp, sleep, startDesktop, waitFor } from '../../tests/e2e/harness/native.mjs';
import { CLOCK_TICKS, descendants, processStat, webProcessPids } from '../../tests/e2e/harness/procs.mjs';
import { measureAndEnter } from '../../tests/e2e/app/undriven.mjs';
import { toneWav } from '../../tests/e2e/app/sound-fixtures.mjs';

const SECONDS = Number(process.argv[2]) || 10;
// Longer than the audio context keeps running after the last sound (IDLE_SUSPEND_MS in ui/audio/context.ts).
const SETTLE_MS = 12000;
const VIEWS = [
  ['pads', 'Pads'],
  ['scenes', 'Scenes'],
  ['library', 'Music'],
  ['settings', 'Settings'],
];

const ticksOf = (pids) => pids.reduce((sum, pid) => sum + (processStat(pid)?.ticks ?? 0), 0);

/** Shares of one core (%) spent by the host, its web process and its other helpers over `seconds`. */
async function measure(host) {
  const web = webProcessPids(host);
  const helpers = descendants(host)
    .map((p) => p.pid)
    .filter((pid) => !web.includes(pid));
  const before = [ticksOf([host]), ticksOf(web), ticksOf(helpers)];
  const start = process.hrtime.bigint();
  await sleep(SECONDS * 1000);
  const after = [ticksOf([host]), ticksOf(web), ticksOf(helpers)];
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  const share = (i) => (100 * (after[i] - before[i])) / CLOCK_TICKS / elapsed;
  return { host: share(0), web: share(1), together: share(0) + share(1), helpers: share(2) };
}

const showView = (app, label) =>
  app.run((text) => {
    const button = [...document.querySelectorAll('button.nav-pill')].find((b) => b.textContent.trim() === text);
    if (!button) throw new Error('no navigation entry ' + text);
    button.click();
  }, label);

/** Four loop pads in bank 1 playing a long tone from the data folder, stored and loaded by a reload. */
async function loadFourLoopPads(app) {
  const media = join(app.profile.dataDir, 'user_media');
  mkdirSync(media, { recursive: true });
  const path = join(media, 'bench-tone.wav');
  writeFileSync(path, toneWav(120));
  await app.run((file) => {
    const url = `asset://localhost/${encodeURIComponent(file)}`;
    const settings = { volume: 0.85, pitch: 1, pan: 0, reverb: 0, fadeIn: 0, fadeOut: 0, attack: 0, release: 0, startOffset: 0 };
    const pad = (id) => ({ id, source: { kind: 'empty' }, label: `Pad ${id + 1}`, color: '#3B82F6', icon: '•', mode: 'one_shot', settings });
    const banks = [0, 1, 2, 3].map(() => Array.from({ length: 16 }, (_, id) => pad(id)));
    for (let i = 0; i < 4; i++) {
      const source = { kind: 'user', name: `tone ${i + 1}`, dataUrl: url, duration: 0, size: '1 KB', date: '', badge: 'audio/wav' };
      Object.assign(banks[0][i], { source, label: `tone ${i + 1}`, mode: 'loop' });
    }
    const state = { banks, bankMeta: {}, activeBank: 0 };
    localStorage.setItem('halvix-pads-v3', JSON.stringify({ state, version: 0 }));
    location.reload();
  }, path);
  await waitFor(() => app.run(() => document.querySelectorAll('[data-pad-position]').length === 16), {
    what: 'the pads after the reload',
    timeout: 30000,
  });
  await waitFor(() => app.run(() => !!document.querySelector('[data-splash="finished"]')), { what: 'the splash' });
  for (let i = 0; i < 4; i++)
    await app.run((n) => {
      const cell = document.querySelector(`[data-pad-position="${n}"]`);
      cell.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }));
      cell.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, button: 0 }));
    }, i);
  await waitFor(() => app.run(() => document.querySelectorAll('.pad-surface-active').length === 4), {
    what: 'four pads sounding',
    timeout: 20000,
  });
}

const desktop = await startDesktop();
const app = await launchApp(desktop);
const rows = [];
try {
  await app.ready();
  await measureAndEnter(app);
  await waitFor(() => webProcessPids(app.pid).length > 0, { what: 'the web process' });
  // A first start imports the default scene in the background (unpacking and copying its sounds): that
  // is start-up work, not idle cost.
  await waitFor(
    () => app.run(() => JSON.parse(localStorage.getItem('halvix-settings-v2'))?.state.hasLoadedDefaultScene === true),
    { what: 'the default scene to be imported', timeout: 120000 },
  );
  for (const [view, label] of VIEWS) {
    await showView(app, label);
    await waitFor(() => app.run((v) => !!document.querySelector(`[data-view="${v}"]`), view), { what: view });
    await sleep(SETTLE_MS);
    rows.push([`${label} view, idle`, await measure(app.pid)]);
  }
  await showView(app, 'Pads');
  await loadFourLoopPads(app);
  await sleep(3000);
  rows.push(['Pads view, four pads sounding', await measure(app.pid)]);
} finally {
  await app.quit({ removeProfile: true });
  await desktop.stop();
}

const pct = (v) => `${v.toFixed(1).padStart(6)} %`;
console.log(`CPU over ${SECONDS} s, % of one core (${CLOCK_TICKS} ticks/s)`);
console.log('case'.padEnd(32), 'host'.padStart(8), 'web'.padStart(8), 'together'.padStart(9), 'helpers'.padStart(9));
for (const [name, r] of rows)
  console.log(name.padEnd(32), pct(r.host), pct(r.web), pct(r.together).padStart(9), pct(r.helpers).padStart(9));
