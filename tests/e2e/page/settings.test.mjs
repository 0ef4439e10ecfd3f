// The settings view in Chromium: the Audio tab's texts and its writes reaching the engine and the deck,
// the theme written to the document root, and the requested tab.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { appBrowser, openApp, returning } from './app-site.mjs';

let browser;
let page;
before(async () => {
  browser = await appBrowser({ viewport: { width: 1280, height: 800 } });
  page = browser.page;
});
after(closeAll);

const stored = (key) =>
  page.evaluate((k) => JSON.parse(localStorage.getItem('halvix-settings-v2') ?? 'null')?.state?.[k], key);
/** Waits until the stored settings hold `value` under `key` (stores write at the next frame). */
const storedIs = (key, value) =>
  page.waitForFunction(
    ([k, v]) => JSON.parse(localStorage.getItem('halvix-settings-v2') ?? 'null')?.state?.[k] === v,
    [key, value],
  );

async function openSettings(tab) {
  await openApp(browser, 'e2e-pages/app-frame.html', returning());
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await page.click('[data-nav="settings"]');
  if (tab) await page.getByRole('button', { name: tab, exact: true }).click();
}

const rowValue = (label) =>
  page.locator('[data-setting-row]', { hasText: label }).first().locator('[data-setting-value]').innerText();
const knobText = (key) => page.locator(`[data-knob="${key}"] .font-mono`).innerText();

test('the Audio tab shows the defaults; Music at 40 is stored, heard at once and shown in the title bar', async () => {
  await openSettings('Audio');
  const texts = [];
  for (const label of ['Music', 'SFX', 'Reduce by', 'Attack', 'Release']) texts.push(await rowValue(label));
  texts.push(await knobText('vinylStartTime'), await knobText('vinylStopTime'));
  assert.deepEqual(texts, ['85%', '100%', '70%', '50ms', '400ms', '0.3s', '0.5s']);

  await page.getByLabel('Music', { exact: true }).fill('40');
  await storedIs('musicVolume', 0.4);
  // No transport panel is mounted here: the slider itself applies the level.
  await page.waitForFunction(
    () => Math.abs(window.frameLab.AudioEngine.getMusicGainNode().gain.value - 0.4) < 1e-3,
  );
  assert.equal(await rowValue('Music'), '40%');
  assert.match(await page.locator('header [data-bus="musicVolume"]').innerText(), /40%/);
});

test('double-clicking "Stop Time" sets the brake time to 0 in the store and in the deck', async () => {
  await openSettings('Audio');
  await page.locator('[data-knob="vinylStopTime"] .cursor-ns-resize').dblclick();
  await storedIs('vinylStopTime', 0);
  assert.equal(await page.evaluate(() => window.frameLab.musicPlayer.vinylStopTime), 0);
  assert.equal(await knobText('vinylStopTime'), '0.0s');
});

test('a custom colour themes the root inline; "Blue" then drops it but keeps it stored; "Light Mode"', async () => {
  await openSettings();
  const root = () =>
    page.evaluate(() => ({
      classes: [...document.documentElement.classList].filter((c) => /^(theme|mode)-/.test(c)),
      primary: document.documentElement.style.getPropertyValue('--primary'),
    }));
  await page.getByLabel('Custom Color').fill('#112233');
  await storedIs('themeColor', 'custom');
  assert.equal(await stored('customThemeColor'), '#112233');
  const custom = await root();
  assert.notEqual(custom.primary, '');
  assert.deepEqual(custom.classes, []);

  await page.getByRole('button', { name: 'Blue' }).click();
  await storedIs('themeColor', 'blue');
  assert.deepEqual(await root(), { classes: [], primary: '' });
  assert.equal(await stored('customThemeColor'), '#112233');

  await page.getByRole('button', { name: 'Light Mode' }).click();
  await storedIs('colorMode', 'light');
  assert.deepEqual((await root()).classes, ['mode-light']);
});

test('setView("settings", "about") opens About; entering the view again opens Appearance', async () => {
  await openSettings();
  const tab = () => page.locator('[data-settings-tab]').getAttribute('data-settings-tab');
  await page.click('[data-nav="pads"]');
  await page.evaluate(() => window.frameLab.useView.getState().setView('settings', 'about'));
  assert.equal(await tab(), 'about');
  assert.equal(await page.evaluate(() => window.frameLab.useView.getState().settingsTab), undefined);
  await page.click('[data-nav="pads"]');
  await page.click('[data-nav="settings"]');
  assert.equal(await tab(), 'appearance');
});
