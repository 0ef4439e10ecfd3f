// The Shortcuts tab in Chromium with real key presses: a learnt key moves from one binding to another and
// fires its new action, a pad key added from the list fires its pad, Reset gives the defaults back to the
// store, and a learn takes its key even from a text field.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { appBrowser, openApp, returning } from './app-site.mjs';
import { wavBytes } from './pads-lab.mjs';

let browser;
let page;
const tone = `data:audio/wav;base64,${wavBytes({ seconds: 3 }).toString('base64')}`;

before(async () => {
  browser = await appBrowser();
  page = browser.page;
});
after(closeAll);

beforeEach(async () => {
  await openApp(browser, 'e2e-pages/app-frame.html', returning());
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await page.keyboard.press('Control+4');
  await page.getByRole('button', { name: 'Shortcuts' }).click();
});

const row = (action) => page.locator(`[data-shortcut-row="${action}"]`);
const keyOf = (action) => row(action).locator('[data-shortcut-key]');
const bindings = () => page.evaluate(() => window.frameLab.useShortcuts.getState().bindings);
const binding = async (action) => (await bindings()).find((b) => b.action === action);
/** The bindings as local storage holds them once the store has handed them over. */
const storedBindings = (expected) =>
  page.waitForFunction(
    (expected) =>
      JSON.stringify(JSON.parse(localStorage.getItem('halvix-shortcuts-v2') ?? 'null')?.state?.bindings) ===
      JSON.stringify(expected),
    expected,
  );

test('learning "m" for Fade Out takes it from Mute with a warning, and "m" then fades the music', async () => {
  await keyOf('fade_out').click();
  await page.locator('[data-learning="true"][data-shortcut-row="fade_out"]').waitFor();
  await page.keyboard.press('m');
  await page.locator('[data-learning]').waitFor({ state: 'detached' });
  assert.equal(await keyOf('fade_out').innerText(), 'M');
  assert.equal(await keyOf('music_mute').innerText(), '');
  assert.equal(
    await page.locator('[data-shortcut-warning]').innerText(),
    '"music_mute" was unbound (replaced by this key).',
  );
  assert.equal((await binding('music_mute')).key, '');

  await page.keyboard.press('m');
  await page.waitForFunction(() => window.frameLab.AudioEngine.musicGain.gain.value < 0.5);
  assert.equal(
    await page.evaluate(() => window.frameLab.useSettings.getState().musicVolume),
    0.85,
    'not muted',
  );
  assert.deepEqual(browser.errors, []);
});

test('pad_3 added from the list by keyboard and learnt as "q" shows Q and fires the pad at position 3', async () => {
  const add = page.getByRole('combobox', { name: 'Add shortcut' });
  await add.focus();
  await page.keyboard.press('Enter');
  // The operator types the action's name into the opened list and takes it.
  await page.keyboard.type('pad_3');
  const active = await page
    .getByRole('listbox', { name: 'Add shortcut' })
    .evaluate((list) => document.getElementById(list.getAttribute('aria-activedescendant')).textContent);
  assert.equal(active, 'pad_3');
  await page.keyboard.press('Enter');
  await page.getByRole('listbox').waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => window.frameLab.useShortcuts.getState().learnTarget), 'pad_3');
  assert.equal(await add.innerText(), 'Add shortcut…');
  assert.ok(await add.evaluate((el) => el === document.activeElement), 'focus back on the list box');
  await page.keyboard.press('q');
  await row('pad_3').waitFor();
  assert.deepEqual(await row('pad_3').locator('span').first().innerText(), 'pad_3');
  assert.equal(await keyOf('pad_3').innerText(), 'Q');

  // From the focused list box: Ctrl+2 still reaches the page.
  await page.keyboard.press('Control+2');
  await page.evaluate((tone) => {
    const { banks, activeBank, setPad } = window.frameLab.usePads.getState();
    const source = {
      kind: 'user',
      name: 'tone',
      dataUrl: tone,
      duration: 0,
      size: '1 KB',
      date: '',
      badge: 'audio',
    };
    setPad(activeBank, banks[activeBank][3].id, { source });
  }, tone);
  await page.keyboard.press('q');
  await page.waitForFunction(() =>
    Object.values(window.frameLab.AudioEngine.getSfxLevels()).some((l) => l.padId === '0-3'),
  );
});

test('Reset gives exactly the fourteen default rows, and the store holds them', async () => {
  const defaults = await bindings();
  assert.equal(defaults.length, 14);
  await page.getByRole('combobox', { name: 'Add shortcut' }).click();
  await page.getByRole('option', { name: 'pad_0', exact: true }).click();
  await page.keyboard.press('z');
  await page.getByLabel('Remove Stop', { exact: true }).click();
  await storedBindings(await bindings());
  await page.getByRole('button', { name: 'Reset' }).click();
  assert.equal(await page.locator('[data-shortcut-row]').count(), 14);
  assert.deepEqual(await bindings(), defaults);
  await storedBindings(defaults);
});

test('a learn with a text field focused binds Space, and the field gets no space', async () => {
  await keyOf('stop').click();
  await page.evaluate(() => {
    const field = Object.assign(document.createElement('input'), {
      type: 'text',
    });
    field.dataset.testField = '';
    document.body.append(field);
  });
  const field = page.locator('[data-test-field]');
  await field.focus();
  await page.keyboard.press(' ');
  await page.locator('[data-learning]').waitFor({ state: 'detached' });
  assert.equal((await binding('stop')).key, ' ');
  assert.equal(await keyOf('stop').innerText(), 'SPACE');
  assert.equal(await field.inputValue(), '');
  assert.equal((await binding('play_pause')).key, '');
});
