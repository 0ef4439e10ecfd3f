// The application frame in Chromium, outside the shell: splash, welcome overlay, dialog host, navigation,
// the sidebar's resizer and the suppressed context menu.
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

const splashDone = () => page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
const settings = () => page.evaluate(() => JSON.parse(localStorage.getItem('halvix-settings-v2') ?? 'null'));

test('the splash covers the page, then fades out after 800 ms and lets the pointer through', async () => {
  // Stamps, from the document's very start, when the splash first shows and when it turns finished.
  await page.addInitScript(() => {
    window.splashTimes = {};
    new MutationObserver(() => {
      const splash = document.querySelector('[data-splash]');
      if (!splash) return;
      const state = splash.dataset.splash;
      if (!(state in window.splashTimes)) {
        window.splashTimes[state] = {
          at: performance.now(),
          opacity: getComputedStyle(splash).opacity,
        };
      }
    }).observe(document, { subtree: true, childList: true, attributes: true });
  });
  await openApp(browser, '', returning());
  await splashDone();
  const { showing, finished } = await page.evaluate(() => window.splashTimes);
  assert.equal(showing.opacity, '1');
  const shown = finished.at - showing.at;
  assert.ok(shown >= 800, `showed for ${shown} ms`);
  await page.waitForFunction(() => getComputedStyle(document.querySelector('[data-splash]')).opacity === '0');
  const splash = await page.evaluate(() => {
    const s = document.querySelector('[data-splash]');
    return { pointer: getComputedStyle(s).pointerEvents, inDocument: document.contains(s) };
  });
  assert.deepEqual(splash, { pointer: 'none', inDocument: true });
  assert.deepEqual(browser.errors, []);
});

test('an empty profile gets the welcome overlay; only "Enter Workspace" dismisses it, for good', async () => {
  await openApp(browser, '', { 'halvix-settings-v2': '' });
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await splashDone();
  const overlay = page.locator('[data-welcome]');
  await overlay.waitFor();
  const text = await overlay.innerText();
  for (const line of [
    'PROFESSIONAL AUDIO CONTROLLER',
    'DUAL ENGINES',
    'MIDI INTEGRATION',
    'PORTABLE ARCHIVES',
    'INSTANT CACHING',
    '.halvix',
    'VERSION 1.1.6',
  ]) {
    assert.ok(text.includes(line), `overlay shows ${line}`);
  }
  assert.match(await page.locator('header').innerText(), /v1\.1\.6/);

  await page.keyboard.press('Escape');
  await page.mouse.click(20, 780);
  assert.equal(await overlay.count(), 1, 'Escape and the backdrop leave it');
  assert.notEqual((await settings())?.state?.hasSeenWelcome, true);

  await page.getByRole('button', { name: 'Enter Workspace' }).click();
  assert.equal(await overlay.count(), 0);
  // Stores hand their values over at the next frame.
  await page.waitForFunction(
    () => JSON.parse(localStorage.getItem('halvix-settings-v2') ?? 'null')?.state?.hasSeenWelcome === true,
  );
  await page.reload();
  await page.waitForSelector('#root header');
  await splashDone();
  assert.equal(await page.locator('[data-welcome]').count(), 0, 'no overlay at the next start');
});

test('Escape, the backdrop and × close a dialog; a click on the panel does not', async () => {
  await openApp(browser, 'e2e-pages/app-frame.html', returning());
  await splashDone();
  const show = () =>
    page.evaluate(() => {
      window.closeCount ??= 0;
      window.frameLab.useDialog.getState().show({
        title: 'Test dialog',
        content: 'Body text',
        onClose: () => (window.closeCount += 1),
      });
    });
  const dialog = page.locator('[role="dialog"]');
  const closers = [
    ['Escape', () => page.keyboard.press('Escape')],
    ['backdrop', () => page.mouse.click(15, 785)],
    ['×', () => page.locator('[role="dialog"] [aria-label="Close"]').click()],
  ];
  for (const [what, close] of closers) {
    await show();
    await dialog.waitFor();
    await dialog.click({ position: { x: 20, y: 80 } });
    assert.equal(await dialog.count(), 1, `${what}: a click in the panel keeps it`);
    await close();
    await dialog.waitFor({ state: 'detached' });
  }
  assert.equal(await page.evaluate(() => window.closeCount), 3);
});

test('the sidebar pills switch views; Settings shows neither transport strip nor queue panel', async () => {
  await openApp(browser, '', returning());
  await splashDone();
  const state = () =>
    page.evaluate(() => ({
      view: document.querySelector('[data-view]').dataset.view,
      active: [...document.querySelectorAll('.nav-pill.active')].map((b) => b.dataset.nav),
      transport: !!document.querySelector('[data-panel="transport"]'),
      queue: !!document.querySelector('[data-queue-panel]'),
      strips: document.querySelectorAll('[data-bus="masterVolume"]').length,
    }));
  assert.deepEqual(await state(), {
    view: 'pads',
    active: ['pads'],
    transport: true,
    queue: true,
    strips: 2,
  });
  for (const [nav, label] of [
    ['library', 'Music'],
    ['scenes', 'Scenes'],
  ]) {
    await page.getByRole('button', { name: label, exact: true }).click();
    assert.deepEqual(await state(), { view: nav, active: [nav], transport: true, queue: true, strips: 2 });
  }
  await page.click('[data-nav="settings"]');
  assert.deepEqual(await state(), {
    view: 'settings',
    active: ['settings'],
    transport: false,
    queue: false,
    strips: 2,
  });
  await page.click('[data-nav="pads"]');
  assert.equal((await state()).view, 'pads');
});

test('the resizer follows movement within 76 and 152; the sidebar is drawn at most 104 wide', async () => {
  await openApp(browser, '', returning());
  await splashDone();
  const handle = page.locator('[data-resizer]');
  const box = await handle.boundingBox();
  let x = box.x + box.width / 2;
  const y = box.y + 200;
  const measure = () =>
    page.evaluate(() => ({
      stored: JSON.parse(localStorage.getItem('halvix-layout-v2')).state.leftWidth,
      drawn: document.querySelector('aside').getBoundingClientRect().width,
    }));
  await page.mouse.move(x, y);
  await page.mouse.down();
  const moveBy = async (dx) => {
    x += dx;
    await page.mouse.move(x, y, { steps: 4 });
  };
  await moveBy(200);
  assert.deepEqual(await measure(), { stored: 152, drawn: 104 });
  assert.equal(await page.evaluate(() => document.body.style.cursor), 'col-resize');
  await moveBy(-30);
  assert.deepEqual(await measure(), { stored: 122, drawn: 104 });
  await moveBy(-300);
  assert.deepEqual(await measure(), { stored: 76, drawn: 76 });
  await moveBy(10);
  assert.deepEqual(await measure(), { stored: 86, drawn: 86 });
  await page.mouse.move(900, 500);
  assert.equal((await measure()).stored, 152, 'the drag goes on over the whole page');
  await page.mouse.up();
  assert.deepEqual(await page.evaluate(() => [document.body.style.cursor, document.body.style.userSelect]), [
    '',
    '',
  ]);
  await page.mouse.move(300, 500);
  assert.equal((await measure()).stored, 152, 'released: no more resizing');
});

test('a collapsed sidebar draws neither the sidebar nor the resizer', async () => {
  await openApp(browser, '', {
    ...returning(),
    'halvix-layout-v2': JSON.stringify({ state: { leftCollapsed: true }, version: 0 }),
  });
  assert.deepEqual(
    await page.evaluate(() => [
      document.querySelectorAll('.nav-pill').length,
      !!document.querySelector('[data-resizer]'),
    ]),
    [0, false],
  );
});

test('the webview context menu is suppressed while the page still sees the right click', async () => {
  await openApp(browser, '', returning());
  await splashDone();
  await page.evaluate(() => {
    window.menus = [];
    document.querySelector('header').addEventListener('contextmenu', () => window.menus.push('page'));
    window.addEventListener('contextmenu', (e) =>
      window.menus.push(e.defaultPrevented ? 'prevented' : 'open'),
    );
  });
  await page.mouse.click(600, 28, { button: 'right' });
  await page.mouse.click(700, 500, { button: 'right' });
  assert.deepEqual(await page.evaluate(() => window.menus), ['page', 'prevented', 'prevented']);
});
