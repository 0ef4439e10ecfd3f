// The keyboard in Chromium, with real key presses on the product's root: view switching with Ctrl, keys
// that belong to fields, the bank arrows ahead of the bindings, and pads held and toggled by their keys.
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
  await page.waitForFunction(() => 'frameLab' in window);
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
});

const view = () => page.evaluate(() => window.frameLab.useView.getState().view);
const musicVolume = () => page.evaluate(() => window.frameLab.useSettings.getState().musicVolume);
const waitFor = (fn, arg) => page.waitForFunction(fn, arg);
const bind = (action, key) =>
  page.evaluate(
    ([action, key]) => window.frameLab.useShortcuts.getState().setBinding(action, key),
    [action, key],
  );
/** The engine's running voices as [voice id, voice key]. */
const voices = () =>
  page.evaluate(() =>
    Object.entries(window.frameLab.AudioEngine.getSfxLevels()).map(([id, l]) => [id, l.padId]),
  );
const waitVoiceKeys = (keys) =>
  waitFor(
    (keys) =>
      JSON.stringify(Object.values(window.frameLab.AudioEngine.getSfxLevels()).map((l) => l.padId)) ===
      JSON.stringify(keys),
    keys,
  );
function padWithTone(position, mode) {
  return page.evaluate(
    ({ position, mode, tone }) => {
      const { banks, activeBank, setPad } = window.frameLab.usePads.getState();
      setPad(activeBank, banks[activeBank][position].id, {
        mode,
        source: {
          kind: 'user',
          name: 'tone',
          dataUrl: tone,
          duration: 0,
          size: '1 KB',
          date: '',
          badge: 'audio',
        },
      });
    },
    { position, mode, tone },
  );
}

test('Ctrl with 1-4 and "," switches views; Ctrl with 5 fires the binding of "5"', async () => {
  for (const [key, expected] of [
    ['1', 'library'],
    ['2', 'pads'],
    ['3', 'scenes'],
    ['4', 'settings'],
    ['2', 'pads'],
    [',', 'settings'],
  ]) {
    await page.keyboard.press(`Control+${key}`);
    assert.equal(await view(), expected, `Ctrl+${key}`);
  }
  await bind('music_mute', '5');
  await page.keyboard.press('Control+5');
  await waitFor(() => window.frameLab.useSettings.getState().musicVolume === 0);
  assert.equal(await view(), 'settings');
  assert.deepEqual(browser.errors, []);
});

test('"m" in a text field, a list box or a focused slider does nothing; on the page it mutes, then gives 0.85', async () => {
  await page.evaluate(() => window.frameLab.useSettings.getState().set('musicVolume', 0.4));
  await page.keyboard.press('Control+1');
  const search = page.getByPlaceholder('Search tracks, artists, albums…');
  await search.focus();
  await page.keyboard.press('m');
  assert.equal(await search.inputValue(), 'm');
  await page.getByRole('combobox', { name: 'Album' }).focus();
  await page.keyboard.press('m');
  await page.getByRole('listbox', { name: 'Album' }).waitFor();
  await page.keyboard.press('m');
  await page.evaluate(() => {
    const slider = Object.assign(document.createElement('input'), {
      type: 'range',
    });
    slider.dataset.testSlider = '';
    document.body.append(slider);
  });
  await page.locator('[data-test-slider]').focus();
  await page.keyboard.press('m');
  await page.keyboard.press('Control+2');
  assert.equal(await view(), 'library', 'Ctrl+2 in the slider is the slider’s');
  assert.equal(await musicVolume(), 0.4);

  await page.evaluate(() => document.activeElement?.blur());
  await page.keyboard.press('m');
  await waitFor(() => window.frameLab.useSettings.getState().musicVolume === 0);
  await page.keyboard.press('m');
  await waitFor(() => window.frameLab.useSettings.getState().musicVolume === 0.85);
});

test('Escape closes an open dialog and also fires its binding', async () => {
  await bind('music_mute', 'Escape');
  await page.evaluate(() => window.frameLab.useDialog.getState().show({ title: 'Note', content: 'x' }));
  await page.locator('[role="dialog"]').waitFor();
  await page.keyboard.press('Escape');
  await page.locator('[role="dialog"]').waitFor({ state: 'detached' });
  assert.equal(await musicVolume(), 0);
});

test('the arrows wrap around the banks although ArrowRight is bound elsewhere', async () => {
  await bind('music_mute', 'ArrowRight');
  const bank = () => page.evaluate(() => window.frameLab.usePads.getState().activeBank);
  const count = await page.evaluate(() => window.frameLab.usePads.getState().banks.length);
  assert.equal(count, 4);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await bank(), 3);
  await page.keyboard.press('ArrowRight');
  assert.equal(await bank(), 0);
  assert.equal(await musicVolume(), 0.85);
});

test('a hold pad on "h" sounds once while held, not again on the repeat, and stops at the release', async () => {
  await padWithTone(0, 'hold');
  await bind('pad_0', 'h');
  await page.keyboard.down('h');
  await waitVoiceKeys(['0-0']);
  const [first] = await voices();
  await page.keyboard.down('h'); // the key's automatic repeat
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.deepEqual(await voices(), [first], 'the same one voice');
  await page.keyboard.up('h');
  await waitVoiceKeys([]);
});

test('a loop pad on "j" starts with one press and stops with the next', async () => {
  await padWithTone(5, 'loop');
  await bind('pad_5', 'j');
  await page.keyboard.press('j');
  await waitVoiceKeys(['0-5']);
  await page.keyboard.press('j');
  await waitVoiceKeys([]);
  assert.deepEqual(browser.errors, []);
});
