// The real program at its smallest window (1200 x 720) in light mode: the deck's effect type opens as the
// page's own list in the theme's colours, inside the window, and takes a choice by a click and by the keys,
// both from the X server; the choice reaches the settings and the button, and focus comes back to it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startApp, stopApp, waitFor } from '../harness/native.mjs';
import { clickAt, enterWorkspace, screenPoint } from './desktop-fixtures.mjs';

let desktop;
let app;

before(async () => {
  ({ desktop, app } = await startApp({ desktop: { windowManager: true } }));
  await enterWorkspace(app);
});
after(async () => {
  await stopApp({ desktop, app });
});

const BUTTON = '[role="combobox"][aria-label="Effect type"]';
const settings = () => app.run(() => window.__halvixStores.useSettings.getState());

/** The opened list: inside the window, its colours, and the lowest contrast of an option's text on it. */
const openedList = () =>
  app.run(() => {
    const list = document.querySelector('[role="listbox"][aria-label="Effect type"]');
    if (!list) return null;
    const rgb = (css) =>
      css
        .match(/[\d.]+/g)
        .slice(0, 3)
        .map(Number);
    const lum = ([r, g, b]) => {
      const lin = (c) => ((c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
      return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
    };
    const ratio = (a, b) => {
      const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p);
      return (x + 0.05) / (y + 0.05);
    };
    const box = list.getBoundingClientRect();
    const options = [...list.querySelectorAll('[role="option"]')];
    const ground = (el) => {
      const bg = getComputedStyle(el).backgroundColor;
      return rgb(bg).length === 3 && !/rgba\(.*, 0\)$/.test(bg)
        ? rgb(bg)
        : rgb(getComputedStyle(list).backgroundColor);
    };
    // The card colour of the theme, as the page resolves it.
    const probe = document.createElement('div');
    probe.style.background = 'hsl(var(--bg-card))';
    document.body.append(probe);
    const card = getComputedStyle(probe).backgroundColor;
    probe.remove();
    return {
      inside: box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
      background: getComputedStyle(list).backgroundColor,
      card,
      labels: options.map((o) => o.textContent),
      contrast: Math.min(...options.map((o) => ratio(rgb(getComputedStyle(o).color), ground(o)))),
    };
  });

test('the effect type list opens themed inside the 1200 x 720 window and takes a click and the keys', async () => {
  const wid = await app.windowId();
  await desktop.exec('xdotool', ['windowsize', wid, '1200', '720']);
  await waitFor(() => app.run(() => innerWidth === 1200 && innerHeight === 720), {
    what: 'the 1200 x 720 window',
  });
  await app.run(() => window.__halvixStores.useSettings.getState().set('colorMode', 'light'));
  await waitFor(() => app.run(() => document.documentElement.classList.contains('mode-light')), {
    what: 'light mode',
  });

  await clickAt(desktop, await screenPoint(desktop, app, BUTTON));
  await waitFor(openedList, { what: 'the list to open' });
  const list = await openedList();
  assert.equal(list.inside, true, 'inside the window');
  assert.equal(list.background, list.card, 'on the theme card colour');
  assert.notEqual(list.background, 'rgb(255, 255, 255)');
  assert.deepEqual(list.labels, ['ECHO', 'ECHO OUT', 'REVERB', 'FLANGER']);
  assert.ok(list.contrast >= 4.5, `options read at ${list.contrast.toFixed(2)}:1`);

  await clickAt(desktop, await screenPoint(desktop, app, '[role="option"][data-value="reverb"]'));
  await waitFor(async () => (await settings()).effectType === 'reverb', { what: 'REVERB taken' });
  assert.equal(await app.run(() => !!document.querySelector('[role="listbox"]')), false, 'the list closed');
  assert.equal(await app.run((b) => document.querySelector(b).textContent, BUTTON), 'REVERB');
  assert.equal(await app.run((b) => document.activeElement === document.querySelector(b), BUTTON), true);

  // From the keyboard: Down opens it at REVERB, Down moves to FLANGER, Return takes it.
  await app.key('Down');
  await waitFor(openedList, { what: 'the list to open from the keyboard' });
  await app.key('Down');
  await app.key('Return');
  await waitFor(async () => (await settings()).effectType === 'flanger', { what: 'FLANGER taken' });
  assert.equal(await app.run((b) => document.querySelector(b).textContent, BUTTON), 'FLANGER');
  assert.equal((await settings()).effectOn, false, 'a new type switches the effect off');
});
