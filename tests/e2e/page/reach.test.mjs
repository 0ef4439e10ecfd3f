// Every control in reach, in Chromium at the smallest window (1200 x 720) and at 1440 x 900: each button,
// knob and field of every view and of the pad editor, brought into view where its view scrolls, lies inside
// the window and is what the window shows at its centre; tooltips lie inside the window and go with their
// element.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { appBrowser, openApp, returning } from './app-site.mjs';

const SIZES = [
  { width: 1200, height: 720 },
  { width: 1440, height: 900 },
];

let browser;
let page;
before(async () => {
  browser = await appBrowser({ viewport: SIZES[0] });
  page = browser.page;
  await openApp(browser, 'e2e-pages/app-frame.html', returning({ hasLoadedDefaultScene: true }));
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  // A loaded pad, so its label and badges are measured too.
  await page.evaluate(() =>
    window.frameLab.usePads.getState().setPad(0, 0, {
      label: 'Fanfare for the Opening',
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

/**
 * The controls shown (hover-only ones left out) that are off the window or covered at their centre; in a
 * modal, those of its panel (`inEditor`), the page under the backdrop being covered on purpose.
 */
const unreachable = (inEditor = false) =>
  page.evaluate((inEditor) => {
    const scope = inEditor ? document.querySelector('[data-part="editor-body"]').parentElement : document;
    const controls = scope.querySelectorAll(
      'button, input, select, textarea, [role="button"], [role="slider"], [role="switch"], [data-part="knob"]',
    );
    const faded = (el) => {
      let o = 1;
      for (let e = el; e; e = e.parentElement) o *= Number(getComputedStyle(e).opacity);
      return o < 0.05;
    };
    const name = (el) =>
      el.getAttribute('aria-label') ||
      el.getAttribute('title') ||
      el.textContent.trim().slice(0, 30) ||
      el.tagName.toLowerCase();
    const out = [];
    for (const el of controls) {
      const r0 = el.getBoundingClientRect();
      if (r0.width === 0 || r0.height === 0 || getComputedStyle(el).visibility !== 'visible' || faded(el))
        continue;
      el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = el.getBoundingClientRect();
      const inside =
        r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
      const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      const onTop =
        !!hit &&
        (el === hit ||
          el.contains(hit) ||
          hit.contains(el) ||
          (hit.closest('label') === el.closest('label') && !!el.closest('label')));
      if (!inside || !onTop)
        out.push(
          `${name(el)}: ${inside ? '' : `outside (${Math.round(r.left)},${Math.round(r.top)},${Math.round(r.right)},${Math.round(r.bottom)})`}${onTop ? '' : ` covered by ${hit?.tagName.toLowerCase()}.${hit?.className?.toString().slice(0, 40)}`}`,
        );
    }
    return out;
  }, inEditor);

/** Pad labels and badges that overlap each other inside a cell. */
const padOverlaps = () =>
  page.evaluate(() =>
    [...document.querySelectorAll('[data-pad-position]')].flatMap((cell) => {
      // The number and mode badges at the top.
      const parts = [...cell.querySelectorAll(':scope > span.top-2')].map((p) => p.getBoundingClientRect());
      const label = cell.querySelector('.truncate, [class*="overflow-hidden whitespace-nowrap"]');
      if (!label) return [];
      const l = label.getBoundingClientRect();
      return parts
        .filter(
          (p) => p.width > 0 && p.left < l.right && l.left < p.right && p.top < l.bottom && l.top < p.bottom,
        )
        .map(() => `pad ${Number(cell.dataset.padPosition) + 1}: its label runs over a badge`);
    }),
  );

const VIEWS = ['pads', 'library', 'scenes', 'settings'];

test('every button, knob and field of every view and of the pad editor is in reach at 1200x720 and 1440x900', async () => {
  const failures = [];
  for (const size of SIZES) {
    await page.setViewportSize(size);
    const at = `${size.width}x${size.height}`;
    for (const view of VIEWS) {
      await page.click(`[data-nav="${view}"]`);
      await page.waitForSelector(`[data-view="${view}"]`);
      failures.push(...(await unreachable()).map((f) => `${at} ${view}: ${f}`));
      if (view === 'pads') failures.push(...(await padOverlaps()).map((f) => `${at}: ${f}`));
    }
    await page.click('[data-nav="pads"]');
    await page.locator('[data-pad-position="0"]').click();
    await page.getByRole('button', { name: 'Edit', exact: true }).click();
    await page.getByRole('button', { name: 'Save & Close' }).waitFor();
    failures.push(...(await unreachable(true)).map((f) => `${at} pad editor: ${f}`));
    await page.getByRole('button', { name: 'Save & Close' }).click();
    await page.getByRole('button', { name: 'Save & Close' }).waitFor({ state: 'detached' });
  }
  assert.deepEqual(failures, []);
});

const bubble = () =>
  page.evaluate(() => {
    const tip = document.querySelector('[role="tooltip"]');
    if (!tip) return null;
    const r = tip.getBoundingClientRect();
    return {
      text: tip.textContent,
      inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
    };
  });

test('tooltips lie inside the window and go with their element', async () => {
  await page.setViewportSize(SIZES[0]);
  await page.click('[data-nav="pads"]');
  // The first hot-cue slot is next to the sidebar: a bubble centred on it would pass the left edge.
  await page.locator('[data-part="hotcues"] button[data-slot="1"]').hover();
  await page.waitForSelector('[role="tooltip"]');
  const cue = await bubble();
  assert.equal(cue.inside, true, cue.text);
  assert.match(cue.text, /Set Cue 1/);

  // The window's Close at the right edge: the page's bubble, inside the window.
  await page.locator('header button[aria-label="Close"]').hover();
  await page.waitForFunction(() => document.querySelector('[role="tooltip"]')?.textContent === 'Close');
  assert.deepEqual(await bubble(), { text: 'Close', inside: true });
  await page.mouse.move(600, 500);

  // The pad editor's Close: its bubble goes when the editor closes under it.
  await page.locator('[data-pad-position="0"]').click();
  await page.getByRole('button', { name: 'Edit', exact: true }).click();
  const close = page.locator('[data-part="pad-editor"] button[aria-label="Close"]');
  await close.hover();
  await page.waitForSelector('[role="tooltip"]');
  assert.deepEqual(await bubble(), { text: 'Close', inside: true });
  await page.keyboard.press('Escape');
  if (await close.count()) await close.click();
  await close.waitFor({ state: 'detached' });
  assert.equal(await bubble(), null);

  // A bank tab's Delete: its bubble goes with the tab, though no pointer leaves it.
  await page.evaluate(() => window.frameLab.usePads.getState().addBank());
  const tab = page.locator('[data-part="bank-tabs"] [aria-label="Delete"]').last();
  await tab.hover();
  await page.waitForFunction(() => document.querySelector('[role="tooltip"]')?.textContent === 'Delete');
  assert.deepEqual(await bubble(), { text: 'Delete', inside: true });
  await page.evaluate(() => {
    const pads = window.frameLab.usePads.getState();
    pads.removeBank(pads.banks.length - 1);
  });
  await page.waitForFunction(() => !document.querySelector('[role="tooltip"]'));
  assert.deepEqual(browser.errors, []);
});

test('no control leaves its tip to the webview: no element of any view or of the pad editor has a title', async () => {
  await page.setViewportSize(SIZES[0]);
  const titled = () =>
    page.evaluate(() =>
      [...document.querySelectorAll('[title]')].map((el) => `${el.tagName} "${el.getAttribute('title')}"`),
    );
  const found = [];
  for (const view of ['pads', 'library', 'scenes', 'settings']) {
    await page.click(`[data-nav="${view}"]`);
    await page.waitForSelector(`[data-view="${view}"]`);
    found.push(...(await titled()).map((t) => `${view}: ${t}`));
  }
  await page.click('[data-nav="pads"]');
  await page.locator('[data-pad-position="0"]').click();
  await page.getByRole('button', { name: 'Edit', exact: true }).click();
  await page.getByRole('button', { name: 'Open Audio Editor' }).click();
  found.push(...(await titled()).map((t) => `pad editor: ${t}`));
  await page.getByRole('button', { name: 'Save & Close' }).click();
  assert.deepEqual(found, []);
});
