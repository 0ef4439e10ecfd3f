// The product page in Chromium with nothing sounding: no view asks for animation frames and no CSS
// animation keeps running, so an idle window costs (almost) nothing to keep on screen.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { appBrowser, envelope, openApp, returning } from './app-site.mjs';

let browser;
let page;
before(async () => {
  browser = await appBrowser({ viewport: { width: 1440, height: 900 } });
  page = browser.page;
  // Counts the page's own animation-frame callbacks; the test waits for frames through the original.
  await page.addInitScript(() => {
    const original = window.requestAnimationFrame.bind(window);
    window.idleProbe = {
      callbacks: 0,
      frames: (n) =>
        new Promise((done) => {
          const step = () => (--n <= 0 ? done() : original(step));
          original(step);
        }),
    };
    window.requestAnimationFrame = (cb) =>
      original((t) => {
        window.idleProbe.callbacks++;
        cb(t);
      });
  });
});
after(closeAll);

/** What keeps running over 30 frames once the view has settled: frame callbacks and CSS animations. */
const settledActivity = () =>
  page.evaluate(async () => {
    // Entrance animations and the splash's fade end by themselves; wait for them first.
    await Promise.all(
      document
        .getAnimations()
        .filter((a) => a.effect?.getComputedTiming().iterations !== Infinity)
        .map((a) => a.finished.catch(() => {})),
    );
    await window.idleProbe.frames(2);
    const from = window.idleProbe.callbacks;
    await window.idleProbe.frames(30);
    const running = document
      .getAnimations()
      .filter((a) => a.playState === 'running')
      .map((a) => `${a.animationName ?? a.transitionProperty} on ${a.effect?.target?.outerHTML.slice(0, 80)}`);
    return { callbacks: window.idleProbe.callbacks - from, running };
  });

// A returning profile with an active scene, so the scenes view shows the active mark.
const storage = {
  ...returning(),
  'halvix-scenes-v2': envelope({
    scenes: [
      {
        id: 'scene-1',
        name: 'Main Set',
        description: '',
        icon: '🎧',
        color: '#10B981',
        category: 'Custom',
        pads: [],
        banks: [],
        bankMeta: {},
        tracks: [],
        shortcuts: {},
        createdAt: 1,
      },
    ],
    activeSceneId: 'scene-1',
  }),
};

test('idle in every view: no animation-frame callbacks and no running CSS animation', async () => {
  await openApp(browser, '', storage);
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  for (const [view, label] of [
    ['pads', 'Pads'],
    ['scenes', 'Scenes'],
    ['library', 'Music'],
    ['settings', 'Settings'],
  ]) {
    await page.locator('button.nav-pill', { hasText: label }).click();
    await page.waitForSelector(`[data-view="${view}"]`);
    if (view === 'scenes') await page.waitForSelector('[data-scene-card][data-active]');
    assert.deepEqual(await settledActivity(), { callbacks: 0, running: [] }, `the ${label} view`);
  }
  assert.deepEqual(browser.errors, []);
});
