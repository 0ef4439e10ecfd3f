// Library view benchmark at 20,000 tracks, run by hand:
//   node bench/library/library-bench.mjs [chromium|program|both] [runs]
//
// With a stored library of 20,000 tracks, in Chromium (the product page) and in the real program (its
// WebKit webview on a private X server with software rendering, driven through WebDriver). Reports: the
// time from choosing the library view until its first rows are drawn; a search keystroke until the list
// shows the result; and a scroll from top to bottom one page per frame: each step's time from the scroll
// to the next frame (median, 95th percentile, longest), and in Chromium the longest task the page ran
// (the program scrolls the first 150 pages only). BENCH_SMOKE=1: 300 tracks, a few pages of scroll.
import { closeAll, launchBrowser } from '../../tests/e2e/harness/browser.mjs';
import { envelope, openApp, returning } from '../../tests/e2e/page/app-site.mjs';
import { freshProfile, launchApp, startDesktop } from '../../tests/e2e/harness/native.mjs';
import { enterWorkspace } from '../../tests/e2e/app/desktop-fixtures.mjs';
import { seedState } from '../../tests/e2e/app/state-fixtures.mjs';
import { sized } from '../smoke.mjs';

const COUNT = sized(20_000, 300);
// The program draws in software and a page takes it far longer than Chromium: its scroll covers the
// first pages only, so that one WebDriver call ends within the driver's time limit.
const PROGRAM_STEPS = sized(150, 3);
// "Track 1999" and "Track 19990" to "Track 19999" at 20,000 tracks: eleven of them.
const SEARCH = `track ${COUNT / 10 - 1}`;
const which = process.argv[2] ?? 'both';
const runs = Number(process.argv[3]) || 1;

const tracks = Array.from({ length: COUNT }, (_, i) => ({
  id: `user-${i}-x`,
  title: `Track ${i}`,
  artist: `Artist ${i % 300}`,
  album: `Album ${i % 500}`,
  durationSec: 100 + (i % 200),
  url: `blob:${i}`,
  source: 'user',
  addedAt: i,
}));
// A returning operator, the default scene imported already.
const stored = { ...returning({ hasLoadedDefaultScene: true }), 'halvix-library-v2': envelope({ tracks }) };

// Run in the page; each answers milliseconds. Plain functions, handed over as source to either browser.

/** Waits until the page has settled after its start: five frames in a row each within 50 ms. */
async function settled() {
  const frame = () => new Promise(requestAnimationFrame);
  const start = performance.now();
  let quick = 0;
  let last = await frame();
  while (quick < 5 && performance.now() - start < 60000) {
    const now = await frame();
    quick = now - last <= 50 ? quick + 1 : 0;
    last = now;
  }
  return performance.now() - start;
}

async function measureMount() {
  const frame = () => new Promise(requestAnimationFrame);
  const start = performance.now();
  document.querySelector('[data-nav="library"]').click();
  while (!document.querySelector('[data-track-id]')) await frame();
  return performance.now() - start;
}

/**
 * Types `text` into the search field and waits until the list shows its result: only rows of tracks whose
 * title has `text` in it, or, with an empty text, a row of any other. (Not a count of rows: the list
 * draws only the rows the screen has room for, which may be fewer than the matches.)
 */
async function typeSearch(text, matching) {
  const frame = () => new Promise(requestAnimationFrame);
  const input = document.querySelector('[placeholder^="Search tracks"]');
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const titles = () =>
    [...document.querySelectorAll('[data-track-id]')].map((row) => row.textContent.toLowerCase());
  const shown = () => {
    const all = titles();
    return text
      ? all.length > 0 && all.every((t) => t.includes(matching))
      : all.some((t) => !t.includes(matching));
  };
  const start = performance.now();
  setter.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
  while (!shown()) await frame();
  return performance.now() - start;
}

async function measureScroll(maxSteps) {
  const frame = () => new Promise(requestAnimationFrame);
  const longTasks = [];
  const observer =
    typeof PerformanceObserver !== 'undefined' &&
    PerformanceObserver.supportedEntryTypes?.includes('longtask') &&
    new PerformanceObserver((list) => longTasks.push(...list.getEntries().map((e) => e.duration)));
  if (observer) observer.observe({ type: 'longtask' });
  const el = document.querySelector('[data-library-scroller]');
  const steps = [];
  const start = performance.now();
  while (el.scrollTop + el.clientHeight < el.scrollHeight - 1 && steps.length < maxSteps) {
    const t = performance.now();
    el.scrollTop += el.clientHeight;
    await frame();
    steps.push(performance.now() - t);
  }
  const total = performance.now() - start;
  await frame();
  if (observer) observer.disconnect();
  steps.sort((a, b) => a - b);
  const at = (q) => steps[Math.min(steps.length - 1, Math.floor(steps.length * q))];
  return {
    total,
    steps: steps.length,
    median: at(0.5),
    p95: at(0.95),
    longest: steps.at(-1),
    longTasks: observer ? { count: longTasks.length, longest: Math.max(0, ...longTasks) } : null,
  };
}

/** Runs the measurements through `run(fn, ...args)`, which runs `fn` in the page and answers its value. */
async function measure(run, maxSteps = 1e9) {
  await run(settled);
  const mount = await run(measureMount);
  const keystroke = await run(typeSearch, SEARCH, SEARCH);
  await run(typeSearch, '', SEARCH);
  const scroll = await run(measureScroll, maxSteps);
  return { mount, keystroke, scroll };
}

function report(where, { mount, keystroke, scroll }) {
  const ms = (v) => `${v.toFixed(1)} ms`;
  console.log(`${where}, ${COUNT} tracks`);
  console.log(`  mount to first rows: ${ms(mount)}`);
  console.log(`  search keystroke to updated list: ${ms(keystroke)}`);
  console.log(
    `  scroll ${scroll.steps} pages: ${scroll.total.toFixed(0)} ms; step median ${ms(scroll.median)}, ` +
      `95th percentile ${ms(scroll.p95)}, longest ${ms(scroll.longest)}` +
      (scroll.longTasks
        ? `; ${scroll.longTasks.count} tasks over 50 ms, longest ${ms(scroll.longTasks.longest)}`
        : ''),
  );
}

async function inChromium(times) {
  const browser = await launchBrowser({ viewport: { width: 1280, height: 800 } });
  try {
    for (let i = 0; i < times; i++) {
      await openApp(browser, '', stored);
      await browser.page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
      report('Chromium', await measure((fn, ...args) => browser.page.evaluate(`(${fn})(...${JSON.stringify(args)})`)));
    }
  } finally {
    await closeAll();
  }
}

async function inProgram() {
  const desktop = await startDesktop({ screen: '1280x800x24' });
  const profile = freshProfile();
  let app;
  try {
    seedState(profile.dataDir, stored);
    app = await launchApp(desktop, { profile });
    await app.ready(60000);
    await enterWorkspace(app);
    report('Program (WebKit)', await measure((fn, ...args) => app.run(fn, ...args), PROGRAM_STEPS));
  } finally {
    await app?.quit({ removeProfile: true });
    await desktop.stop();
  }
}

console.log(`load average: ${(await import('node:os')).loadavg().map((l) => l.toFixed(1)).join(' ')}`);
if (which !== 'program') await inChromium(runs);
if (which !== 'chromium') for (let i = 0; i < runs; i++) await inProgram();
