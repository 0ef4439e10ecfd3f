// The pads' and the audio editor's drawn marks in Chromium, dark and light, in every theme colour and a custom
// one, in every waveform style: the pad waveforms (idle, sounding, selected), play line, meter and progress
// line, the editor's waveform inside and outside the region, its region edges, fade grip, preview playhead,
// overview and zoom window. Each mark is shot with and without its layer at a pixel ratio of 2; its best
// pixel is read against the pixel it covers.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { appBrowser, openApp, returning } from './app-site.mjs';
import { setTheme, settled, ALL_THEMES as THEMES } from './contrast.mjs';
import { wavBytes } from './pads-lab.mjs';

const SCALE = 2;
const STYLES = ['spectral', 'solid', 'rekordbox', 'fire', 'ice'];
// A yellow that least reads on white and a blue, among the pad colours.
const PADS = [
  { id: 0, color: '#EAB308' },
  { id: 1, color: '#3B82F6' },
];
const tone = `data:audio/wav;base64,${wavBytes({ seconds: 8 }).toString('base64')}`;

let browser;
let page;
before(async () => {
  browser = await appBrowser({ viewport: { width: 1440, height: 900 }, scale: SCALE });
  page = browser.page;
  await openApp(browser, 'e2e-pages/app-frame.html', returning({ hasLoadedDefaultScene: true }));
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await page.addStyleTag({ content: '*, *::before, *::after { transition: none !important; }' });
  await page.click('[data-nav="pads"]');
  await page.evaluate(
    ({ pads, tone }) => {
      const { usePads } = window.frameLab;
      const bank = usePads.getState().activeBank;
      for (const { id, color } of pads) {
        usePads.getState().setPad(bank, id, {
          label: `Tone ${id + 1}`,
          color,
          mode: 'loop',
          source: {
            kind: 'user',
            name: 'tone',
            dataUrl: tone,
            duration: 0,
            size: '1 KB',
            date: '',
            badge: 'audio/wav',
          },
        });
        usePads.getState().setPadSettings(bank, id, { startOffset: 1, endOffset: 7.6, fadeIn: 1 });
      }
    },
    { pads: PADS, tone },
  );
  await page.waitForFunction(() =>
    [0, 1].every(
      (p) =>
        Number(
          document.querySelector(`[data-pad-position="${p}"] [data-part="pad-waveform"]`)?.dataset.bars,
        ) > 0,
    ),
  );
});
after(closeAll);

const box = (selector) =>
  page
    .locator(selector)
    .first()
    .evaluate((el) => {
      const r = el.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });

/**
 * The best contrast of a layer's pixels against what lies under them inside `area`: one shot with the layer,
 * one without (`hide` made invisible); `still` is hidden in both (a moving mark that is not measured). With
 * `ownGround` the ground is the layer's own top row at the same x instead (a canvas that shades its box).
 */
async function layerRatio(hide, area, still, ownGround = false) {
  const keep = still && (await page.addStyleTag({ content: `${still} { visibility: hidden !important; }` }));
  await settled(page);
  const clip = { x: Math.max(0, area.x), y: Math.max(0, area.y), width: area.width, height: area.height };
  const shown = (await page.screenshot({ type: 'png', clip })).toString('base64');
  const gone = await page.addStyleTag({ content: `${hide} { visibility: hidden !important; }` });
  const under = (await page.screenshot({ type: 'png', clip })).toString('base64');
  await gone.evaluate((el) => el.remove());
  if (keep) await keep.evaluate((el) => el.remove());
  return page.evaluate(
    async ({ shown, under, ownGround }) => {
      const read = async (png) => {
        const image = new Image();
        image.src = `data:image/png;base64,${png}`;
        await image.decode();
        const ctx = new OffscreenCanvas(image.width, image.height).getContext('2d');
        ctx.drawImage(image, 0, 0);
        return { data: ctx.getImageData(0, 0, image.width, image.height).data, width: image.width };
      };
      const [{ data: a, width }, { data: hidden }] = [await read(shown), await read(under)];
      // The top row of the area, one device pixel in: above every bar.
      const b = ownGround ? a.map((_, i) => a[((i >> 2) % width) * 4 + width * 4 + (i & 3)]) : hidden;
      const lum = (d, i) => {
        const lin = (c) => {
          const v = c / 255;
          return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
        };
        return 0.2126 * lin(d[i]) + 0.7152 * lin(d[i + 1]) + 0.0722 * lin(d[i + 2]);
      };
      let best = 1;
      let on = null;
      for (let i = 0; i < a.length; i += 4) {
        const [x, y] = [lum(a, i), lum(b, i)].sort((p, q) => q - p);
        const ratio = (x + 0.05) / (y + 0.05);
        if (ratio > best) [best, on] = [ratio, [b[i], b[i + 1], b[i + 2]]];
      }
      return { ratio: best, on };
    },
    { shown, under, ownGround },
  );
}

let failures = [];
async function check(where, hide, area, { target = 3, still, ownGround } = {}) {
  const { ratio, on } = await layerRatio(hide, area, still, ownGround);
  if (ratio < target) failures.push(`${where}: ${ratio.toFixed(2)}:1 on ${on ?? 'nothing drawn'}`);
}

const padWave = (p) => `[data-pad-position="${p}"] [data-part="pad-waveform"]`;
const style = (s) => page.evaluate((s) => window.frameLab.useSettings.getState().set('waveformStyle', s), s);

// One test a theme and mode, each in its own time allowance; the page goes on from where the last left it.
for (const [theme, mode] of THEMES)
  test(`the pads and the audio editor draw every mark readably in ${theme} ${mode}, in each waveform style`, async () => {
    failures = [];
    await setTheme(page, theme, mode);
    const where = `${theme} ${mode}`;
    for (const s of STYLES) {
      await style(s);
      for (const { id, color } of PADS)
        await check(`${where} ${s} pad ${color}`, padWave(id), await box(padWave(id)));
    }
    await style('spectral');

    // Sounding, then selected: pad 0 fired by a click.
    await page.locator('[data-pad-position="0"]').click();
    await page.locator('[data-pad-position="0"] [data-part="play-line"]').waitFor();
    const wave = await box(padWave(0));
    await check(`${where} sounding pad`, padWave(0), wave, { still: '[data-part="play-line"]' });
    await check(`${where} play line`, '[data-part="play-line"]', wave);
    await page.waitForFunction(
      () => Number(document.querySelector('[data-part="pad-meter"]')?.dataset.lit) >= 3,
    );
    await check(`${where} pad meter`, '[data-part="pad-meter"]', await box('[data-part="pad-meter"]'));
    await check(
      `${where} pad progress`,
      '[data-part="pad-progress"]',
      await box('[data-part="pad-progress"]'),
    );
    await page.evaluate(() => window.frameLab.AudioEngine.stopAllSfx(0));
    await page.locator('[data-part="play-line"]').waitFor({ state: 'detached' });
    await check(`${where} selected pad`, padWave(0), await box(padWave(0)));

    // The audio editor of pad 0, zoomed in so the overview has a part outside its window.
    await page.getByRole('button', { name: 'Edit', exact: true }).click();
    await page.getByRole('button', { name: 'Open Audio Editor' }).click();
    await page.locator('[data-part="editor-main"] canvas').first().waitFor();
    const grip = await box('[data-part="zoom-left"]');
    const strip = await box('[data-part="editor-overview"]');
    await page.mouse.move(grip.x + grip.width * 0.75, grip.y + grip.height / 2);
    await page.mouse.down();
    await page.mouse.move(strip.x + strip.width * 0.02, grip.y + grip.height / 2, { steps: 4 });
    await page.mouse.up();
    await page.getByText(/^Zoom: 0\.[1-9]/).waitFor();

    const main = await box('[data-part="editor-main"]');
    const start = await box('[data-handle="start"]');
    const end = await box('[data-handle="end"]');
    const mainWave = '[data-part="editor-main"] > canvas:first-child';
    const inside = {
      x: start.x + start.width,
      y: main.y,
      width: end.x - start.x - start.width,
      height: main.height,
    };
    // Clear of the boxes' rounded corners, whose top row is the panel behind.
    const outside = { x: main.x + 8, y: main.y, width: start.x - main.x - 8, height: main.height };
    const overview = '[data-part="editor-overview"] > canvas';
    const zoomWindow = await box('[data-part="zoom-window"]');
    const outsideWindow = { ...strip, x: strip.x + 4, width: zoomWindow.x - strip.x - 4 };
    for (const s of STYLES) {
      await style(s);
      await check(`${where} ${s} editor region`, mainWave, inside);
      await check(`${where} ${s} editor outside the region`, mainWave, outside, { ownGround: true });
      await check(`${where} ${s} overview in the window`, overview, zoomWindow);
      await check(`${where} ${s} overview outside the window`, overview, outsideWindow, { ownGround: true });
    }
    await style('spectral');
    await check(`${where} region start`, '[data-handle] > div', start);
    await check(`${where} region end`, '[data-handle] > div', end);
    await check(`${where} fade-in grip`, '[data-handle] > div', await box('[data-handle="fadeIn"] > div'));
    await check(`${where} zoom window`, '[data-part="zoom-window"]', zoomWindow);

    // The preview's playhead while it plays.
    await page.getByRole('button', { name: 'Play Preview' }).click();
    await page.waitForFunction(() => {
      const c = document.querySelector('[data-part="editor-main"] canvas.pointer-events-none');
      return (
        c &&
        c
          .getContext('2d')
          .getImageData(0, 0, c.width, 12)
          .data.some((v, i) => i % 4 === 3 && v > 0)
      );
    });
    await check(`${where} preview playhead`, '[data-part="editor-main"] canvas.pointer-events-none', main);
    await page.evaluate(() => window.frameLab.AudioEngine.stopAllSfx(0));
    await page.getByRole('button', { name: 'Save & Close' }).click();
    await page.getByRole('button', { name: 'Save & Close' }).waitFor({ state: 'detached' });
    assert.deepEqual(failures, []);
    assert.deepEqual(browser.errors, []);
  });
