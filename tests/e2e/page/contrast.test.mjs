// Contrast in Chromium, dark and light, in every theme colour and a custom one: every text and icon of every
// view and of the open editor and dialogs against what it stands on (4.5:1 for text, 3:1 for icons).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { appBrowser } from './app-site.mjs';
import { lowContrast, openWithTrack, setTheme, ALL_THEMES as THEMES } from './contrast.mjs';

// Beats every 0.5 s from 0.25 s; the kicks fall on whole half seconds, so lines and kicks never meet.
const GRID_OFFSET = 0.25;
const CUE = 4.875;

let browser;
let page;
before(async () => {
  browser = await appBrowser({ viewport: { width: 1440, height: 900 } });
  page = browser.page;
  await openWithTrack(browser, { offset: GRID_OFFSET, cue: CUE });
  // A loaded pad in a colour white does not read on, with its label.
  await page.evaluate(() =>
    window.frameLab.usePads.getState().setPad(0, 0, {
      label: 'Fanfare',
      color: '#22D3EE',
      mode: 'loop',
      source: {
        kind: 'user',
        name: 'Fanfare',
        dataUrl: '',
        duration: 0,
        size: '1 KB',
        date: '',
        badge: 'audio/wav',
      },
    }),
  );
});
after(closeAll);

const show = async (view) => {
  await page.click(`[data-nav="${view}"]`);
  await page.waitForSelector(`[data-view="${view}"]`);
};

const report = (where, found) =>
  found.map(
    (r) => `${where}: ${r.kind} "${r.what}" ${r.ratio}:1 (${r.colour} on ${r.background}) at ${r.where}`,
  );

// What is opened over the views and measured besides them, in the first theme of each mode.
const OPENED = [
  [
    'opened effect type list',
    async () => {
      await show('library');
      await page.getByRole('combobox', { name: 'Effect type' }).click();
      await page.getByRole('listbox', { name: 'Effect type' }).waitFor();
    },
  ],
  ['Settings, Audio', () => show('settings').then(() => page.click('button:text-is("Audio")'))],
  ['Settings, MIDI', () => page.click('button:text-is("MIDI")')],
  ['Settings, Shortcuts', () => page.click('button:text-is("Shortcuts")')],
  ['Settings, About', () => page.click('button:text-is("About")')],
  [
    'pad editor',
    async () => {
      await show('pads');
      await page.locator('[data-pad-position="0"]').click();
      await page.getByRole('button', { name: 'Edit', exact: true }).click();
      await page.getByRole('button', { name: 'Save & Close' }).waitFor();
    },
  ],
  [
    'clear-bank dialog',
    async () => {
      await page.getByRole('button', { name: 'Save & Close' }).click();
      await page.getByRole('button', { name: 'Clear', exact: true }).click();
      await page.locator('[role="dialog"]').waitFor();
    },
  ],
];

test('every text and icon of every view reads on what it stands on, in each theme and mode', async () => {
  const failures = [];
  for (const [theme, mode] of THEMES) {
    await setTheme(page, theme, mode);
    for (const view of ['pads', 'library', 'scenes', 'settings']) {
      await show(view);
      failures.push(...report(`${theme} ${mode} ${view}`, await lowContrast(page)));
    }
    if (theme !== 'blue') continue;
    for (const [what, open] of OPENED) {
      await open();
      failures.push(...report(`${theme} ${mode} ${what}`, await lowContrast(page)));
    }
    await page.keyboard.press('Escape');
    await page.locator('[role="dialog"]').waitFor({ state: 'detached' });
  }
  assert.deepEqual(failures, []);
  assert.deepEqual(browser.errors, []);
});
