// Themes as painted by Chromium: background and primary colours read back from screenshots.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { assertColour, closeAll, pixels, rgbOf } from '../harness/browser.mjs';
import { openGallery } from './gallery-site.mjs';

let page;
let gallery;
const BACKGROUND = [1275, 795];

before(async () => {
  gallery = await openGallery();
  page = gallery.page;
});
after(closeAll);

async function centre(selector) {
  const box = await page.locator(selector).boundingBox();
  return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
}

async function expectPainted(what, { bg, primary }) {
  const [background, swatch, faint] = await pixels(page, [
    BACKGROUND,
    await centre('[data-swatch="bg-primary"]'),
    await centre('[data-swatch="bg-primary/20"]'),
  ]);
  assertColour(background, await rgbOf(page, `hsl(${bg})`), `${what}: background`);
  assertColour(swatch, await rgbOf(page, `hsl(${primary})`), `${what}: primary`);
  assertColour(faint, await rgbOf(page, `hsl(${bg})`, `hsl(${primary} / 0.2)`), `${what}: primary at 20 %`);
}

test('a root element without classes shows the blue dark defaults', async () => {
  assert.equal(await page.evaluate(() => document.documentElement.className), '');
  await expectPainted('default', { bg: '221 47% 5%', primary: '217 91% 60%' });
});

const CASES = [
  ['light blue', ['blue', '', 'light', false], { bg: '0 0% 98%', primary: '217 91% 60%' }],
  ['red', ['red', '', 'dark', false], { bg: '0 47% 5%', primary: '0 84% 60%' }],
  ['red light', ['red', '', 'light', false], { bg: '0 0% 98%', primary: '0 84% 60%' }],
  ['green monochrome', ['green', '', 'dark', true], { bg: '0 0% 5%', primary: '142 71% 45%' }],
  ['purple', ['purple', '', 'dark', false], { bg: '271 47% 5%', primary: '271 91% 65%' }],
  ['orange', ['orange', '', 'dark', false], { bg: '25 47% 5%', primary: '25 95% 53%' }],
  ['custom #ff8800', ['custom', '#ff8800', 'dark', false], { bg: '32 47% 5%', primary: '32 100% 50%' }],
  ['custom light', ['custom', '#ff8800', 'light', false], { bg: '0 0% 98%', primary: '32 100% 50%' }],
  [
    'custom, invalid colour',
    ['custom', 'rgb(1,2,3)', 'dark', false],
    { bg: '221 47% 5%', primary: '217 91% 60%' },
  ],
  ['back to blue', ['blue', '#ff8800', 'dark', false], { bg: '221 47% 5%', primary: '217 91% 60%' }],
];

for (const [what, args, expected] of CASES) {
  test(`${what} is painted with its palette`, async () => {
    await page.evaluate((args) => window.applyTheme(...args), args);
    await expectPainted(what, expected);
  });
}

test('the theme buttons of the gallery switch the page', async () => {
  await page.click('[data-theme="Red light"]');
  await expectPainted('Red light button', { bg: '0 0% 98%', primary: '0 84% 60%' });
  await page.click('[data-theme="Blue"]');
  await expectPainted('Blue button', { bg: '221 47% 5%', primary: '217 91% 60%' });
});

test('light mode darkens body text but white stays white', async () => {
  await page.evaluate(() => window.applyTheme('blue', '', 'light', false));
  const colours = await page.evaluate(() => ({
    body: getComputedStyle(document.body).color,
    white: getComputedStyle(document.getElementById('white-text')).color,
  }));
  const rgb = async (c) => `rgb(${(await rgbOf(page, c)).join(', ')})`;
  assert.deepEqual(colours, { body: await rgb('hsl(222 47% 11%)'), white: 'rgb(255, 255, 255)' });
  await page.evaluate(() => window.applyTheme('blue', '', 'dark', false));
});

test('an active navigation pill under the pointer keeps its colours and lifts by 1px', async () => {
  const pill = page.locator('.nav-pill.active');
  const before = await pill.evaluate((el) => getComputedStyle(el).borderColor);
  await pill.hover();
  // Reading the style starts the hover's transitions; the look is read once they have run.
  await pill.evaluate(
    (el) =>
      new Promise(function settled(resolve) {
        getComputedStyle(el).transform;
        if (el.matches(':hover') && el.getAnimations().length === 0) resolve();
        else requestAnimationFrame(() => settled(resolve));
      }),
  );
  const hovered = await pill.evaluate((el) => ({
    border: getComputedStyle(el).borderColor,
    t: getComputedStyle(el).transform,
  }));
  assert.equal(hovered.border, before);
  assert.equal(hovered.t, 'matrix(1, 0, 0, 1, 0, -1)');
});

test('the wordmark is drawn in the display face', async () => {
  const font = await page.evaluate(async () => {
    const el = document.getElementById('wordmark');
    await document.fonts.load(`${getComputedStyle(el).fontSize} "Monument Extended"`, 'HALVIX');
    return {
      family: getComputedStyle(el).fontFamily,
      loaded: document.fonts.check('16px "Monument Extended"'),
    };
  });
  assert.equal(font.family, '"Monument Extended", sans-serif');
  assert.ok(font.loaded);
  assert.deepEqual(gallery.browser.blocked, []);
});
