// The application frame in the real program: the exit question on a close request, its Cancel and
// "Quit Halvix", and local storage written just before the program ends surviving the exit.
//
// WebKit gives a view driven by WebDriver an ephemeral storage, so the storage test starts the program
// undriven and acts through the X server at the screen points the driven run measured, seeing the page
// only as the colours of those points; it then reads what WebKit wrote from its local-storage database.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { sleep, waitFor, startApp, stopApp } from '../harness/native.mjs';
import { measureAndEnter, pagePoint, startUndriven, storedValue } from './undriven.mjs';

let desktop;
let app;
const points = {};
const colours = {};

/** The colour of the screen pixel at `point`, as "r,g,b". */
async function screenColour({ x, y }) {
  const crop = `1x1+${x}+${y}`;
  const out = await desktop.exec('import', ['-window', 'root', '-crop', crop, '-depth', '8', 'txt:-']);
  const [, r, g, b] = out.match(/\((\d+),(\d+),(\d+)/);
  return `${r},${g},${b}`;
}

/** In the driven run: the colour at page point `point` once the page has drawn it the same twice. */
async function drivenColour(point) {
  const geometry = await desktop.exec('xdotool', ['getwindowgeometry', await app.windowId()]);
  const [, x, y] = geometry.match(/Position:\s*(-?\d+),(-?\d+)/).map(Number);
  const at = { x: x + point.x, y: y + point.y };
  return waitFor(
    async () => {
      const first = await screenColour(at);
      return first === (await screenColour(at)) && first;
    },
    { what: 'a steady colour' },
  );
}

/** Waits until `selector` has ended its entrance animations, and answers a point inside its top-left corner. */
const settledCorner = (selector) =>
  waitFor(
    () =>
      app.run((s) => {
        const el = document.querySelector(s);
        if (!el || el.getAnimations({ subtree: true }).length > 0) return null;
        const r = el.getBoundingClientRect();
        return { x: Math.round(r.left + 12), y: Math.round(r.top + 12) };
      }, selector),
    { what: `${selector} to settle` },
  );

/** Clicks a button by its text; `later` clicks after the answer, for a click that ends the program. */
const clickButton = (text, { later = false } = {}) =>
  app.run(
    (want, deferred) => {
      const el = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === want);
      if (!el) throw new Error(`no button "${want}"`);
      if (deferred) setTimeout(() => el.click(), 50);
      else el.click();
      return true;
    },
    text,
    later,
  );

const exitDialogShown = () =>
  app.run(
    () => !!document.querySelector('[role="dialog"]') && document.body.innerText.includes('Exit Halvix?'),
  );
const waitDialog = (open, what) =>
  waitFor(async () => (await exitDialogShown()) === open, { what, timeout: 5000 });

before(async () => {
  ({ desktop, app } = await startApp());
  // A point of the welcome card's header, whose colour tells an undriven run the card is up, and then gone.
  await waitFor(
    () => app.run(() => getComputedStyle(document.querySelector('[data-splash]')).opacity === '0'),
    { what: 'the splash to fade', timeout: 30000 },
  );
  points.card = await settledCorner('[data-welcome] .border-b');
  colours.card = await drivenColour(points.card);
  points.enter = await measureAndEnter(app);
  await waitFor(async () => (await drivenColour(points.card)) !== colours.card, {
    what: 'the workspace to look different from the card at its point',
  });
});
after(async () => {
  await stopApp({ desktop, app });
});

test('a close request asks "Exit Halvix?"; Cancel, Escape and the backdrop keep the program', async () => {
  await app.key('ctrl+w');
  await waitDialog(true, 'the exit dialog after Ctrl+W');
  points.quit = await pagePoint(app, 'Quit Halvix');
  await clickButton('Cancel');
  await waitDialog(false, 'Cancel to close it');

  // The title bar's Close button goes through the same close request.
  await app.run(() => document.querySelector('button[aria-label="Close"]').click());
  await waitDialog(true, 'the exit dialog after the Close button');
  // A second request while it is open leaves it open.
  await app.key('ctrl+w');
  await sleep(300);
  assert.equal(await exitDialogShown(), true);
  await app.key('Escape');
  await waitDialog(false, 'Escape to close it');

  await app.key('ctrl+w');
  await waitDialog(true, 'the exit dialog again');
  await app.run(() => document.querySelector('[data-dialog-backdrop]').click());
  await waitDialog(false, 'the backdrop to close it');
  await sleep(300);
  assert.equal(app.running(), true);
});

test('a view that fails to draw shows what failed and a way back; Ctrl+W still asks "Exit Halvix?"', async () => {
  await app.run(() => document.querySelector('[data-nav="scenes"]').click());
  await waitFor(() => app.run(() => !!document.querySelector('input[placeholder="Search scenes…"]')), {
    what: 'the Scenes view',
  });
  // The search text below makes the view throw while it draws, as a fault in its code would.
  await app.run(() => {
    const lower = String.prototype.toLowerCase;
    String.prototype.toLowerCase = function () {
      if (String(this) === 'explode-the-view') throw new Error('Scene search exploded');
      return lower.call(this);
    };
    const input = document.querySelector('input[placeholder="Search scenes…"]');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'explode-the-view');
    input.dispatchEvent(new Event('input', { bubbles: true }));
    setTimeout(() => (String.prototype.toLowerCase = lower), 0);
  });
  const failure = await waitFor(
    () => app.run(() => document.querySelector('[data-failure="Scenes view"]')?.textContent ?? null),
    { what: "the view's failure" },
  );
  assert.equal(failure, 'The Scenes view failedScene search explodedTry AgainBack to Pads');
  assert.equal(await app.run(() => !!document.querySelector('header button[aria-label="Close"]')), true);

  await app.key('ctrl+w');
  await waitDialog(true, 'the exit dialog after Ctrl+W over the failed view');
  await clickButton('Cancel');
  await waitDialog(false, 'Cancel to close it');

  await clickButton('Back to Pads');
  await waitFor(() => app.run(() => !!document.querySelector('[data-view="pads"] [data-pad-position="0"]')), {
    what: 'the pads again',
  });
  assert.equal(app.running(), true);
});

test('"Quit Halvix" ends the program with status 0', async () => {
  await app.key('ctrl+w');
  await waitDialog(true, 'the exit dialog');
  await clickButton('Quit Halvix', { later: true });
  assert.equal(await app.exitStatus(), 0);
});

/** Waits until the undriven run shows `colour` at `point` (or, with `not`, anything else). */
const waitColour = (run, point, colour, what, { not = false } = {}) =>
  waitFor(async () => ((await screenColour(await run.screenPoint(point))) === colour) !== not, {
    what,
    timeout: 60000,
    interval: 20,
  });

for (const [ending, finish] of [
  [
    '"Quit Halvix"',
    async (run) => {
      // The dialog takes the click once the page has drawn it; a click that came earlier is tried again.
      for (let attempt = 1; attempt <= 5; attempt++) {
        await run.key('ctrl+w');
        await run.click(points.quit);
        if (await Promise.race([run.exited.then(() => true), sleep(3000).then(() => false)])) return;
      }
    },
  ],
  ['Ctrl+Q', (run) => run.key('ctrl+q')],
]) {
  test(`a setting changed a moment before ${ending} is stored when the program has ended`, async () => {
    assert.ok(points.enter && points.quit && colours.card, 'measured by the driven run');
    const run = await startUndriven(desktop);
    try {
      await waitColour(run, points.card, colours.card, 'the welcome card');
      await run.click(points.enter);
      // The card goes once the page has handled the click, and with it stored the setting.
      await waitColour(run, points.card, colours.card, 'the card to go', { not: true });
      await finish(run);
      assert.equal(await run.ended(), 0);
      const text = storedValue(run.profile.dataDir, 'halvix-settings-v2');
      assert.ok(text, 'the settings were written');
      assert.equal(JSON.parse(text).state.hasSeenWelcome, true);
    } finally {
      await run.kill({ removeProfile: true });
    }
  });
}
