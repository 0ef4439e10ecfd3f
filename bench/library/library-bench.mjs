// Library view benchmark at 20,000 tracks, run by hand:
//   node bench/library/library-bench.mjs
//
// Chromium, the product page with a stored library of 20,000 tracks. Reports: the time from choosing the
// library view until its first rows are drawn; a search keystroke until the list shows the result; and a
// scroll from top to bottom in steps, with the longest task the page ran meanwhile.
import { closeAll, launchBrowser } from "../../tests/e2e/harness/browser.mjs";
import {
  envelope,
  openApp,
  returning,
} from "../../tests/e2e/page/app-site.mjs";

const COUNT = 20_000;
const tracks = Array.from({ length: COUNT }, (_, i) => ({
  id: `user-${i}-x`,
  title: `Track ${i}`,
  artist: `Artist ${i % 300}`,
  album: `Album ${i % 500}`,
  durationSec: 100 + (i % 200),
  url: `blob:${i}`,
  source: "user",
  addedAt: i,
}));

const browser = await launchBrowser({ viewport: { width: 1280, height: 800 } });
const { page } = browser;
try {
  await openApp(browser, "", {
    ...returning(),
    "halvix-library-v2": envelope({ tracks }),
  });
  await page.waitForSelector('[data-splash="finished"]', { state: "attached" });
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) =>
      window.longTasks.push(...list.getEntries().map((e) => e.duration)),
    ).observe({
      type: "longtask",
    });
  });
  const mount = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const start = performance.now();
        document.querySelector('[data-nav="library"]').click();
        const check = () =>
          document.querySelector("[data-track-id]")
            ? resolve(performance.now() - start)
            : requestAnimationFrame(check);
        check();
      }),
  );
  await page.click('[placeholder^="Search tracks"]');
  const keystroke = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const input = document.querySelector('[placeholder^="Search tracks"]');
        const start = performance.now();
        const setter = Object.getOwnPropertyDescriptor(
          HTMLInputElement.prototype,
          "value",
        ).set;
        setter.call(input, "track 1999");
        input.dispatchEvent(new Event("input", { bubbles: true }));
        const check = () =>
          document.querySelectorAll("[data-track-id]").length <= 12
            ? resolve(performance.now() - start)
            : requestAnimationFrame(check);
        check();
      }),
  );
  await page.fill('[placeholder^="Search tracks"]', "");
  await page.waitForFunction(
    () => document.querySelectorAll("[data-track-id]").length > 12,
  );
  await page.evaluate(() => (window.longTasks = []));
  const scroll = await page.evaluate(async () => {
    const el = document.querySelector("[data-library-scroller]");
    const start = performance.now();
    while (el.scrollTop + el.clientHeight < el.scrollHeight - 1) {
      el.scrollTop += el.clientHeight;
      await new Promise(requestAnimationFrame);
    }
    return performance.now() - start;
  });
  const longest = await page.evaluate(() => Math.max(0, ...window.longTasks));
  console.log(`tracks: ${COUNT}`);
  console.log(`mount to first rows: ${mount.toFixed(1)} ms`);
  console.log(`search keystroke to updated list: ${keystroke.toFixed(1)} ms`);
  console.log(
    `scroll top to bottom: ${scroll.toFixed(0)} ms, longest task ${longest.toFixed(1)} ms`,
  );
} finally {
  await closeAll();
}
