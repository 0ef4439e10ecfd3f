// The deck's canvas marks in Chromium, dark and light, in every theme colour and a custom one: playheads, cue,
// beat and bar lines, bar number, cue name and meter segments against their boxes, read from the drawn pixels
// at a pixel ratio of 2 (a 1 px line then covers whole device pixels).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { appBrowser } from './app-site.mjs';
import { contrast, openWithTrack, setTheme, settled, ALL_THEMES as THEMES } from './contrast.mjs';

const SCALE = 2;
// Beats every 0.5 s from 0.25 s; the kicks fall on whole half seconds, so lines and kicks never meet.
const GRID_OFFSET = 0.25;
const AT = 5.25;
const CUE = 4.875;

let browser;
let page;
before(async () => {
  browser = await appBrowser({ viewport: { width: 1440, height: 900 }, scale: SCALE });
  page = browser.page;
  await openWithTrack(browser, {
    offset: GRID_OFFSET,
    cue: CUE,
    settings: { vinylStartTime: 0, vinylStopTime: 0 },
  });
});
after(closeAll);

const show = async (view) => {
  await page.click(`[data-nav="${view}"]`);
  await page.waitForSelector(`[data-view="${view}"]`);
};

/**
 * The deck's marks where the drawing puts them (CSS pixels of the page), each with a clean spot of its box
 * beside it: the zoomed window shows 7 s around the deck position.
 */
const deckMarks = () =>
  page.evaluate(
    ({ at, cue, offset }) => {
      const box = (part) => document.querySelector(`[data-part="${part}"] canvas`).getBoundingClientRect();
      const z = box('zoomed-waveform');
      const pps = z.width / 7;
      const zx = (t) => z.left + z.width / 2 + (t - at) * pps;
      const top = z.top + 14;
      const bar = zx(offset + 6); // bar 4 at 6.25 s
      const o = box('overview-waveform');
      const ox = (t) => o.left + (t / 30) * o.width;
      const line = (what, x, y, clear, target = 3) => ({
        what,
        mark: { x: x - 1.5, y: y - 1, w: 3, h: 2 },
        bg: { x: clear, y },
        target,
      });
      return [
        line('zoomed playhead', zx(at), top, zx(at + 0.13)),
        line('beat line', zx(offset + 5.5), top, zx(offset + 5.5) - 10),
        line('bar line', bar, top, bar - 10),
        line('cue line', zx(cue), top, zx(cue) - 12),
        {
          what: 'bar number',
          mark: { x: bar + 4, y: z.bottom - 13, w: 8, h: 8 },
          bg: { x: bar - 10, y: z.bottom - 9 },
          target: 4.5,
        },
        {
          what: 'cue name',
          mark: { x: zx(cue) + 4, y: z.top + 11, w: 24, h: 7 },
          bg: { x: zx(cue) - 12, y: z.top + 14 },
          target: 4.5,
        },
        line('overview playhead', ox(at), o.top + 9, ox(at) + 2.5),
        line('overview cue', ox(cue), o.top + 9, ox(cue) - 2.5),
      ];
    },
    { at: AT, cue: CUE, offset: GRID_OFFSET },
  );

/** Each mark's best pixel against its clean spot, read from one shot at the device's pixel ratio. */
async function markRatios(marks) {
  const png = (await page.screenshot({ type: 'png' })).toString('base64');
  const read = await page.evaluate(
    async ({ png, marks, scale }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const ctx = new OffscreenCanvas(image.width, image.height).getContext('2d', {
        willReadFrequently: true,
      });
      ctx.drawImage(image, 0, 0);
      const at = (x, y) => [...ctx.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data];
      return marks.map((m) => {
        const pixels = [];
        for (let y = m.mark.y; y <= m.mark.y + m.mark.h; y += 1 / scale)
          for (let x = m.mark.x; x <= m.mark.x + m.mark.w; x += 1 / scale) pixels.push(at(x, y));
        return { ...m, pixels, bg: at(m.bg.x, m.bg.y) };
      });
    },
    { png, marks, scale: SCALE },
  );
  return read.map((m) => ({
    what: m.what,
    target: m.target,
    bg: m.bg.slice(0, 3),
    ratio: Math.max(...m.pixels.map((p) => contrast(p, m.bg))),
  }));
}

test("the deck's playheads, cue, grid, texts and meter read on their boxes, in each theme and mode", async () => {
  await show('pads');
  const failures = [];
  for (const [theme, mode] of THEMES) {
    await setTheme(page, theme, mode);
    await page.evaluate((t) => window.frameLab.musicPlayer.seek(t), AT);
    await page.waitForFunction(
      (t) =>
        [
          ...document.querySelectorAll(
            '[data-part="overview-waveform"] canvas, [data-part="zoomed-waveform"] canvas',
          ),
        ].every((c) => c.dataset.drawn === 'track' && Math.abs(Number(c.dataset.time) - t) < 0.01),
      AT,
    );
    await settled(page);
    for (const m of await markRatios(await deckMarks()))
      if (m.ratio < m.target) failures.push(`${theme} ${mode}: ${m.what} ${m.ratio.toFixed(2)}:1 on ${m.bg}`);

    // The meter: the lit segments of each bar (the level and the held peak of the kicks), against the strip
    // beside it.
    await page.evaluate(() => window.frameLab.musicPlayer.play());
    await page.waitForFunction(() =>
      [...document.querySelectorAll('[data-part^="meter-"]')].every((c) => Number(c.dataset.lit) >= 3),
    );
    const meter = await page.evaluate(() =>
      [...document.querySelectorAll('[data-part^="meter-"]')].map((c) => {
        const r = c.getBoundingClientRect();
        return {
          what: `meter ${c.dataset.part}`,
          mark: { x: r.left + 3, y: r.top + 2, w: 2, h: r.height - 4 },
          bg: { x: r.left - 2, y: r.bottom - 4 },
          target: 3,
        };
      }),
    );
    const lit = await markRatios(meter);
    await page.evaluate(() => window.frameLab.musicPlayer.pause());
    for (const m of lit)
      if (m.ratio < m.target) failures.push(`${theme} ${mode}: ${m.what} ${m.ratio.toFixed(2)}:1 on ${m.bg}`);
  }
  assert.deepEqual(failures, []);
});
