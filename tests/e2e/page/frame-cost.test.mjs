// What each frame of a playing deck redraws, in Chromium over the waveforms lab's fake deck: the pixels the
// overview and the master meter clear and paint again per frame, counted while the position moves a
// frame's worth at a time, so a return to redrawing whole canvases every frame fails; and the overview
// drawn in pieces ends up exactly as one whole drawing of the same moment. In the whole page, four sounding
// pads change the document only when one of their marks has something new to show.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { appBrowser, openApp, returning } from './app-site.mjs';
import { openLab, toneSource, wavBytes } from './pads-lab.mjs';

let lab;
let page;

before(async () => {
  lab = await openLab('waveforms', {}, (p) => p.waitForFunction(() => 'deckLab' in globalThis));
  page = lab.page;
  // Sums, per canvas, the device pixels each clearRect wipes (every redraw starts with one).
  await page.evaluate(() => {
    const cleared = new Map();
    const clear = CanvasRenderingContext2D.prototype.clearRect;
    CanvasRenderingContext2D.prototype.clearRect = function (x, y, w, h) {
      const m = this.getTransform();
      const part = this.canvas.closest('[data-part]')?.dataset.part ?? 'other';
      cleared.set(part, (cleared.get(part) ?? 0) + Math.abs(w * m.a * h * m.d));
      return clear.call(this, x, y, w, h);
    };
    globalThis.redrawn = { cleared };
  });
});
after(async () => {
  await closeAll();
  lab?.remove();
});

/** Plays the deck on for `frames` animation frames, 1/60 s each; answers the pixels cleared per canvas. */
const play = (from, frames) =>
  page.evaluate(
    async ([from, frames]) => {
      const { deckLab, redrawn } = globalThis;
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      deckLab.deck.state.playing = true;
      deckLab.setTime(from);
      await frame();
      await frame();
      redrawn.cleared.clear();
      for (let i = 1; i <= frames; i++) {
        deckLab.setTime(from + i / 60);
        await frame();
      }
      deckLab.deck.state.playing = false;
      return Object.fromEntries(redrawn.cleared);
    },
    [from, frames],
  );

const canvasArea = (part) =>
  page.evaluate((p) => {
    const c = document.querySelector(`[data-part="${p}"] canvas, canvas[data-part="${p}"]`);
    return c.width * c.height;
  }, part);

test('a playing track redraws the overview only where the playhead moved, and the meter only where it changed', async () => {
  // 300 s over 1000 px: the playhead moves a pixel every 18 frames.
  await page.evaluate(() =>
    globalThis.deckLab.loadTrack({ id: 'long', seconds: 300, shape: 'sine', time: 20 }),
  );
  await page.waitForFunction(
    () => document.querySelector('[data-part="overview-waveform"] canvas')?.dataset.drawn === 'track',
  );
  const frames = 120;
  const cleared = await play(20, frames);
  const overview = await canvasArea('overview-waveform');
  // A whole redraw every frame would clear `frames` canvases, the playhead's strip every frame (about 13 px
  // of 1000) a seventieth of that; it is redrawn only when it reaches another pixel, every 18 frames.
  assert.ok(
    (cleared['overview-waveform'] ?? 0) < 0.003 * frames * overview,
    `overview cleared ${cleared['overview-waveform']} px over ${frames} frames (canvas ${overview} px)`,
  );
  // The meter reads a silent analyser: after its first frame nothing of it changes.
  const meterL = await canvasArea('meter-L');
  assert.ok(
    (cleared['meter-L'] ?? 0) <= meterL,
    `meter cleared ${cleared['meter-L']} px over ${frames} frames (canvas ${meterL} px)`,
  );
});

test('the overview drawn piece by piece while playing equals one whole drawing of the same moment', async () => {
  await page.evaluate(() =>
    globalThis.deckLab.loadTrack({ id: 'pieces', seconds: 30, shape: 'sine', time: 5 }),
  );
  await page.waitForFunction(
    () => document.querySelector('[data-part="overview-waveform"] canvas')?.dataset.drawn === 'track',
  );
  // 30 s over 1000 px: 33 px a second, so two seconds of play redraw many strips.
  await play(5, 120);
  const pixels = () =>
    page.evaluate(() => {
      const c = document.querySelector('[data-part="overview-waveform"] canvas');
      return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
    });
  const pieces = await pixels();
  // A hover that comes and goes draws the whole overview twice, the second time as it was.
  const box = await page.locator('[data-part="overview-waveform"]').boundingBox();
  await page.mouse.move(box.x + 990, box.y + 10);
  await page.waitForFunction(() => !!document.querySelector('[data-part="hover-time"]'));
  await page.mouse.move(box.x + 990, box.y + 200);
  await page.waitForFunction(() => !document.querySelector('[data-part="hover-time"]'));
  const whole = await pixels();
  const width = await page.evaluate(() => document.querySelector('[data-part="overview-waveform"] canvas').width);
  const columns = [...new Set(pieces.flatMap((v, i) => (v !== whole[i] ? [Math.floor(i / 4) % width] : [])))];
  assert.deepEqual(columns, [], 'columns that differ');
});

test('four sounding pads change the page only when a mark moves a pixel or a meter segment turns', async () => {
  const app = await appBrowser({ viewport: { width: 1440, height: 900 } });
  const p = app.page;
  await openApp(app, 'e2e-pages/app-frame.html', returning({ hasLoadedDefaultScene: true }));
  await p.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await p.click('[data-nav="pads"]');
  // Two minutes of a steady tone: the play line crosses a 230 px cell at about two pixels a second.
  const tone = `data:audio/wav;base64,${wavBytes({ seconds: 120, rate: 8000 }).toString('base64')}`;
  await p.evaluate((source) => {
    const { usePads } = window.frameLab;
    const bank = usePads.getState().activeBank;
    for (const id of [0, 1, 2, 3])
      usePads.getState().setPad(bank, id, { label: `Tone ${id + 1}`, mode: 'loop', source });
  }, toneSource(tone));
  for (const n of [0, 1, 2, 3]) {
    const cell = p.locator(`[data-pad-position="${n}"]`);
    await cell.dispatchEvent('mousedown', { button: 0 });
    await cell.dispatchEvent('mouseup', { button: 0 });
  }
  await p.waitForFunction(() => document.querySelectorAll('[data-part="pad-progress"]').length === 4);
  const frames = 120;
  const changes = await p.evaluate(async (frames) => {
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    for (let i = 0; i < 30; i++) await frame();
    const grid = [...document.querySelectorAll('[data-view="pads"]')].pop();
    let count = 0;
    const observer = new MutationObserver((records) => (count += records.length));
    observer.observe(grid, {
      attributes: true,
      childList: true,
      subtree: true,
      characterData: true,
    });
    for (let i = 0; i < frames; i++) await frame();
    observer.disconnect();
    return count;
  }, frames);
  // Moved every frame, the play lines and progress bars of four pads would change 8 times a frame.
  assert.ok(changes < frames, `${changes} changes to the pad grid over ${frames} frames`);
});
