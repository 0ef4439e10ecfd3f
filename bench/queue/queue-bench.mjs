// Queue panel benchmark, a 2,000-item queue over 20,000 tracks, run by hand:
//   node bench/queue/queue-bench.mjs
//
// Chromium, the product page with a stored library of 20,000 tracks and a queue of 2,000 items. Reports,
// each from the operator's act until the panel's DOM shows the result and until the frame that paints it,
// with the longest task the page ran meanwhile: the panel's mount (showing the hidden right panel), a label
// edit, "Queue selected track", a drop of 50 library tracks; and the longest task during a pointer drag
// that reorders rows. The frame after a label edit also carries the library's stored write (every track).
import { closeAll, launchBrowser } from '../../tests/e2e/harness/browser.mjs';
import { envelope, openApp, returning } from '../../tests/e2e/page/app-site.mjs';
import { sized } from '../smoke.mjs';

// BENCH_SMOKE=1: 200 tracks, 20 queued, one round.
const COUNT = sized(20_000, 200);
const QUEUED = sized(2_000, 20);
const ROUNDS = sized(3, 1);
const tracks = Array.from({ length: COUNT }, (_, i) => ({
  id: `fs-1-${i}-x`,
  title: `Track ${i}`,
  artist: `Artist ${i % 300}`,
  album: `Album ${i % 500}`,
  durationSec: 100 + (i % 200),
  url: `blob:${i}`,
  source: 'imported',
  addedAt: i,
}));
// Every tenth track, so the queue's ids are spread over the library.
const queue = Array.from({ length: QUEUED }, (_, i) => tracks[(i * 10) % COUNT].id);

const browser = await launchBrowser({ viewport: { width: 1280, height: 800 } });
const { page } = browser;

// Runs `act` in the page and waits, a frame at a time, until `done` holds; answers the time taken and the
// longest task meanwhile.
const timed = (act, done) =>
  page.evaluate(
    ([actSrc, doneSrc]) =>
      new Promise((resolve) => {
        const isDone = (0, eval)(`(${doneSrc})`);
        const tasks = [];
        const observer = new PerformanceObserver((list) =>
          tasks.push(...list.getEntries().map((e) => e.duration)),
        );
        observer.observe({ type: 'longtask' });
        let shown;
        const finish = () => {
          if (shown !== undefined) return;
          shown = performance.now() - start;
          mutations.disconnect();
          // The frame that paints it; one more lets the last long task's report in.
          requestAnimationFrame(() => {
            const painted = performance.now() - start;
            requestAnimationFrame(() => {
              observer.disconnect();
              resolve({ shown, painted, longest: Math.max(0, ...tasks) });
            });
          });
        };
        const mutations = new MutationObserver(() => isDone() && finish());
        mutations.observe(document.body, {
          subtree: true,
          childList: true,
          characterData: true,
          attributes: true,
        });
        const start = performance.now();
        (0, eval)(`(${actSrc})`)();
        if (isDone()) finish();
      }),
    [act.toString(), done.toString()],
  );

const rowsHeight = () => document.querySelector('[data-rows-scroller] > div').offsetHeight;
const show = ({ shown, painted, longest }) =>
  `shown after ${shown.toFixed(1)} ms, painted after ${painted.toFixed(1)} ms, longest task ${longest.toFixed(1)} ms`;

try {
  await openApp(browser, '', {
    ...returning(),
    'halvix-library-v2': envelope({ tracks }),
    'halvix-playlists-v2': envelope({ queue, queueIndex: 0 }),
    'halvix-layout-v2': envelope({ rightCollapsed: true }),
  });
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await page.waitForFunction(() => !!window.__halvixStores);
  // Start-up's own work (the stored library read, the first writes) is over before anything is timed.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 1500)));

  const mount = await timed(
    () => window.__halvixStores.useLayout.setState({ rightCollapsed: false }),
    () => !!document.querySelector('[data-row-id]'),
  );

  // What the library's stored write costs at the frame after an edit of any track.
  const libraryWrite = () =>
    page.evaluate(() => {
      const start = performance.now();
      const { tracks } = window.__halvixStores.useLibrary.getState();
      localStorage.setItem('halvix-library-v2', JSON.stringify({ state: { tracks }, version: 0 }));
      return performance.now() - start;
    });

  console.log(`tracks: ${COUNT}, queue: ${QUEUED}`);
  console.log(`panel mount to first rows: ${show(mount)}`);
  // A shared machine makes single figures noisy: each act is timed in several rounds.
  for (let round = 1; round <= ROUNDS; round++) {
    await page.click('[data-row-id] [data-label-button]');
    const label = await timed(
      new Function(`
        const field = document.querySelector('[data-row-id] input[aria-label="Label"]');
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, 'Ann ${round}');
        field.dispatchEvent(new Event('input', { bubbles: true }));
        field.blur();`),
      new Function(
        `return document.querySelector('[data-row-id] [data-label-button]')?.textContent === 'Ann ${round}'`,
      ),
    );

    await page.evaluate((id) => window.__halvixStores.useLibrary.getState().select(id), `fs-1-${round}-x`);
    await page.waitForSelector('[aria-label="Queue selected track"]:not([disabled])');
    const before = await page.evaluate(rowsHeight);
    const add = await timed(
      () => document.querySelector('[aria-label="Queue selected track"]').click(),
      new Function(`return document.querySelector('[data-rows-scroller] > div').offsetHeight > ${before}`),
    );

    const grown = await page.evaluate(rowsHeight);
    const drop = await timed(
      () => {
        const data = new DataTransfer();
        const ids = Array.from({ length: 50 }, (_, i) => `fs-1-${i * 3}-x`);
        data.setData('application/x-track-ids', JSON.stringify(ids));
        const zone = document.querySelector('[data-queue-drop]');
        zone.dispatchEvent(
          new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }),
        );
        zone.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      },
      new Function(`return document.querySelector('[data-rows-scroller] > div').offsetHeight > ${grown}`),
    );

    // A reorder drag: the second row pressed, moved 4 rows down in 30 steps and 2 back up, released.
    await page.evaluate(() => {
      window.dragTasks = [];
      window.dragObserver = new PerformanceObserver((list) =>
        window.dragTasks.push(...list.getEntries().map((e) => e.duration)),
      );
      window.dragObserver.observe({ type: 'longtask' });
    });
    const handle = await page.locator('[data-row-id] [data-row-title]').nth(1).boundingBox();
    const x = handle.x + 20;
    const y = handle.y + handle.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    const dragStart = Date.now();
    await page.mouse.move(x, y + 200, { steps: 30 });
    await page.mouse.move(x, y + 100, { steps: 15 });
    await page.mouse.up();
    const dragMs = Date.now() - dragStart;
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const dragLongest = await page.evaluate(() => {
      window.dragObserver.disconnect();
      return Math.max(0, ...window.dragTasks);
    });

    console.log(`round ${round}:`);
    console.log(`  label edit to the row showing it: ${show(label)}`);
    console.log(
      `    the library's stored write alone (every track): ${(await libraryWrite()).toFixed(1)} ms`,
    );
    console.log(`  "Queue selected track" to the longer list: ${show(add)}`);
    console.log(`  drop of 50 tracks to the longer list: ${show(drop)}`);
    console.log(`  reorder drag of 45 moves over ${dragMs} ms: longest task ${dragLongest.toFixed(1)} ms`);
  }
  const after = await page.evaluate(() => window.__halvixStores.usePlaylists.getState().queue.length);
  console.log(`queue after the adds and drops: ${after}`);
} finally {
  await closeAll();
}
