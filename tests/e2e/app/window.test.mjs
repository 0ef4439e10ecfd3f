// The window module on a real window manager: maximise, minimise, the drag region, close requests, events.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { sleep, waitFor, startApp, stopApp, appBinary } from '../harness/native.mjs';
import { expectThemeIcon } from './window-icon.mjs';
import {
  shellCall,
  enterWorkspace,
  windowId,
  windowPosition,
  screenPoint,
  drag,
  clickAt,
  doubleClickAt,
  wmState,
} from './desktop-fixtures.mjs';

let desktop;
let app;
before(async () => {
  ({ desktop, app } = await startApp({ desktop: { windowManager: true } }));
  await enterWorkspace(app);
});
after(async () => {
  await stopApp({ desktop, app });
});

const maximized = async () =>
  /_NET_WM_STATE_MAXIMIZED_VERT.*_NET_WM_STATE_MAXIMIZED_HORZ|_NET_WM_STATE_MAXIMIZED_HORZ.*_NET_WM_STATE_MAXIMIZED_VERT/.test(
    await wmState(desktop, app),
  );
const waitMaximized = (want, what) =>
  waitFor(async () => (await maximized()) === want, { what, timeout: 5000 });

// A bar marked as drag region over the page's top edge, with a button and a plain child in it.
async function addDragBar({ pageToggles = false } = {}) {
  await app.run((toggles) => {
    document.getElementById('test-bar')?.remove();
    const bar = document.createElement('div');
    bar.id = 'test-bar';
    bar.setAttribute('data-shell-drag-region', 'true');
    bar.style.cssText =
      'position:fixed;top:0;left:0;width:600px;height:60px;z-index:2147483647;background:#345;';
    bar.innerHTML =
      '<button id="test-bar-button" style="position:absolute;left:420px;top:10px;width:80px;height:40px">B</button>';
    document.body.appendChild(bar);
    window.__bar = { clicks: 0, buttonClicks: 0, dblclicks: 0 };
    bar.addEventListener('click', (e) => e.target === bar && window.__bar.clicks++);
    bar.querySelector('button').addEventListener('click', () => window.__bar.buttonClicks++);
    bar.addEventListener('dblclick', () => {
      window.__bar.dblclicks++;
      // Like the title bar: the page's own double-click handler toggles too.
      if (toggles) window[Symbol.for('shell.bridge')].invoke('plugin:window|toggle_maximize', {});
    });
  }, pageToggles);
}

test('the window names the desktop entry and shows its icon from the theme beside the program', async () => {
  const { wmClass, icons } = await app.windowIdentity();
  assert.deepEqual(wmClass, ['com.corvane.halvix', 'com.corvane.halvix']);
  expectThemeIcon(icons, 'com.corvane.halvix', path.join(path.dirname(appBinary), 'share/icons'));
});

test('toggle_maximize maximises and restores, as the window manager sees it', async () => {
  assert.equal(await maximized(), false);
  assert.deepEqual(await shellCall(app, 'plugin:window|toggle_maximize'), { ok: true, value: null });
  await waitMaximized(true, 'maximised');
  assert.deepEqual(await shellCall(app, 'plugin:window|is_maximized'), { ok: true, value: true });
  await shellCall(app, 'plugin:window|toggle_maximize');
  await waitMaximized(false, 'restored');
  assert.deepEqual(await shellCall(app, 'plugin:window|is_maximized'), { ok: true, value: false });
});

test('minimize hides the window and show brings it back', async () => {
  assert.equal((await shellCall(app, 'plugin:window|minimize')).ok, true);
  await waitFor(async () => (await wmState(desktop, app)).includes('_NET_WM_STATE_HIDDEN'), {
    what: 'hidden',
  });
  assert.deepEqual(await shellCall(app, 'plugin:window|is_minimized'), { ok: true, value: true });
  await shellCall(app, 'plugin:window|show');
  await waitFor(async () => !(await wmState(desktop, app)).includes('_NET_WM_STATE_HIDDEN'), {
    what: 'shown',
  });
});

test('getters answer the window state', async () => {
  const get = async (c) => (await shellCall(app, `plugin:window|${c}`)).value;
  const size = await get('inner_size');
  const geometry = await desktop.exec('xdotool', ['getwindowgeometry', await windowId(desktop, app)]);
  const [, w, h] = geometry.match(/Geometry:\s*(\d+)x(\d+)/);
  assert.deepEqual(size, { width: Number(w), height: Number(h) });
  assert.equal(await get('scale_factor'), 1);
  assert.equal(
    await get('title'),
    await desktop.exec('xdotool', ['getwindowname', await windowId(desktop, app)]).then((t) => t.trim()),
  );
  assert.equal(await get('is_decorated'), false);
  assert.equal(await get('is_visible'), true);
  assert.deepEqual((await get('current_monitor')).size, { width: 1920, height: 1080 });
  const other = await shellCall(app, 'plugin:window|minimize', { label: 'other' });
  assert.deepEqual(other, { ok: false, error: 'window not found: other' });
});

// The click comes first: under this window manager the first press a fresh window gets reaches the page
// only with its release, too late to start a move; later presses arrive at once. The drag starts 100 px
// from the click, so however soon its press follows it is never the second press of a double-click
// (which the region leaves to the double-click).
test('a click on the marked region reaches the page; a drag from it moves the window by the drag distance', async () => {
  await addDragBar();
  const before = await windowPosition(desktop, app);
  await clickAt(desktop, await screenPoint(desktop, app, '#test-bar', { x: -200, y: 0 }));
  await waitFor(() => app.run(() => window.__bar.clicks === 1), { what: 'the click' });
  assert.deepEqual(await windowPosition(desktop, app), before);

  await drag(desktop, await screenPoint(desktop, app, '#test-bar', { x: -100, y: 0 }), 150, 90);
  const after = await waitFor(
    async () => {
      const p = await windowPosition(desktop, app);
      return p.x !== before.x || p.y !== before.y ? p : null;
    },
    { what: 'the window to move' },
  );
  assert.deepEqual({ dx: after.x - before.x, dy: after.y - before.y }, { dx: 150, dy: 90 });
});

test('a drag that starts on a button inside the region does not move the window', async () => {
  await addDragBar();
  const before = await windowPosition(desktop, app);
  await drag(desktop, await screenPoint(desktop, app, '#test-bar-button'), 120, 80);
  await sleep(300);
  assert.deepEqual(await windowPosition(desktop, app), before);
  await clickAt(desktop, await screenPoint(desktop, app, '#test-bar-button'));
  await waitFor(() => app.run(() => window.__bar.buttonClicks >= 1), { what: 'the button click' });
  assert.deepEqual(await windowPosition(desktop, app), before);
});

test('a double-click on the region toggles maximise exactly once, with or without the page toggling too', async () => {
  for (const pageToggles of [false, true]) {
    await addDragBar({ pageToggles });
    assert.equal(await maximized(), false);
    await doubleClickAt(
      desktop,
      await screenPoint(desktop, app, '#test-bar', { x: -200, y: 0 }),
      () => app.run(() => window.__bar.dblclicks === 1),
    );
    await waitMaximized(true, `maximised (page toggles: ${pageToggles})`);
    await sleep(600);
    assert.equal(await maximized(), true, `still maximised (page toggles: ${pageToggles})`);
    await shellCall(app, 'plugin:window|toggle_maximize');
    await waitMaximized(false, 'restored');
  }
  // A double-click on the button inside is two clicks of the button, never a toggle.
  await addDragBar();
  await clickAt(desktop, await screenPoint(desktop, app, '#test-bar-button'), 2);
  await waitFor(() => app.run(() => window.__bar.buttonClicks === 2), { what: 'two button clicks' });
  await sleep(600);
  assert.equal(await maximized(), false);
});

test('start_dragging without a press in progress is refused', async () => {
  const r = await shellCall(app, 'plugin:window|start_dragging');
  assert.equal(r.ok, false);
  assert.match(r.error, /no main-button press/);
});

test('close asks the page instead of closing; events reach the page with their payload', async () => {
  const got = await app.run(async () => {
    const bridge = window[Symbol.for('shell.bridge')];
    const seen = [];
    const on = async (event) => {
      const id = bridge.listen(event, (e) => seen.push({ event: e.event, payload: e.payload }));
      await bridge.invoke('plugin:event|listen', { event, handler: id });
    };
    await on('frontend-close-requested');
    await on('test-event');
    await bridge.invoke('plugin:window|close', {});
    await bridge.invoke('plugin:event|emit', { event: 'test-event', payload: { n: 1 } });
    await bridge.invoke('plugin:event|emit_to', { target: 'main', event: 'test-event', payload: 'to main' });
    await bridge.invoke('plugin:event|emit_to', {
      target: 'elsewhere',
      event: 'test-event',
      payload: 'lost',
    });
    const bad = await bridge.invoke('plugin:event|emit', { event: 'bad name!' }).catch((e) => e);
    // Events arrive in the order they were sent: once the last is in, any lost one would be too.
    await on('last-event');
    await bridge.invoke('plugin:event|emit', { event: 'last-event', payload: 'last' });
    await new Promise(function arrived(resolve) {
      if (seen.some((e) => e.event === 'last-event')) resolve();
      else setTimeout(() => arrived(resolve), 20);
    });
    return { seen, bad };
  });
  assert.deepEqual(got.seen, [
    { event: 'frontend-close-requested', payload: null },
    { event: 'test-event', payload: { n: 1 } },
    { event: 'test-event', payload: 'to main' },
    { event: 'last-event', payload: 'last' },
  ]);
  assert.match(got.bad, /invalid args `event` for command `emit`/);
  assert.equal(app.running(), true);
  // The app's own exit dialog answered the request too; leave the program running.
  await app.run(() =>
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Cancel')?.click(),
  );
  await waitFor(() => app.run(() => !document.querySelector('[role="dialog"]')), { what: 'the dialog to close' });
});

test("the app's title bar: a press on the logo drags, a double-click maximises once, Maximize toggles", async () => {
  await app.run(() => document.getElementById('test-bar')?.remove());
  await waitFor(() => app.run(() => !!document.querySelector('header[data-shell-drag-region]')), {
    what: 'the title bar',
  });
  const logo = () => screenPoint(desktop, app, 'header[data-shell-drag-region] img');

  const before = await windowPosition(desktop, app);
  await drag(desktop, await logo(), -100, 60);
  const moved = await waitFor(
    async () => {
      const p = await windowPosition(desktop, app);
      return p.x !== before.x || p.y !== before.y ? p : null;
    },
    { what: 'the window to move' },
  );
  assert.deepEqual({ dx: moved.x - before.x, dy: moved.y - before.y }, { dx: -100, dy: 60 });

  await doubleClickAt(desktop, await logo(), maximized, { what: 'maximised by the title bar' });
  await sleep(800);
  assert.equal(await maximized(), true, 'one double-click is one toggle');

  await clickAt(desktop, await screenPoint(desktop, app, 'button[aria-label="Maximize"]'));
  await waitMaximized(false, 'restored by the Maximize button');
});
