// The application frame in the real program: the exit question on a close request, its Cancel and
// "Quit Halvix", and local storage written just before the program ends surviving the exit.
//
// WebKit gives a view driven by WebDriver an ephemeral storage, so the storage test starts the program
// undriven and acts through the X server at the screen points the driven run measured; it then reads
// what WebKit wrote from its local-storage database.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { sleep, waitFor, startApp, stopApp } from '../harness/native.mjs';
import { measureAndEnter, pagePoint, startUndriven, storedValue } from './undriven.mjs';

let desktop;
let app;
const points = {};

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
  points.enter = await measureAndEnter(app);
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

test('"Quit Halvix" ends the program with status 0', async () => {
  await app.key('ctrl+w');
  await waitDialog(true, 'the exit dialog');
  await clickButton('Quit Halvix', { later: true });
  assert.equal(await app.exitStatus(), 0);
});

for (const [ending, options, finish] of [
  [
    '"Quit Halvix"',
    {},
    async (run) => {
      await run.key('ctrl+w');
      await sleep(400);
      await run.click(points.quit);
    },
  ],
  [
    'Ctrl+Q',
    // Ctrl+Q is taken by the window at once, while a click can wait seconds for the page under software
    // rendering (the overlay's backdrop blur makes frames slow); give the click time to be handled first.
    {},
    async (run) => {
      await sleep(6000);
      await run.key('ctrl+q');
    },
  ],
]) {
  test(
    `a setting changed a moment before ${ending} is stored when the program has ended`,
    options,
    async () => {
      assert.ok(points.enter && points.quit, 'points measured by the driven run');
      const run = await startUndriven(desktop);
      try {
        // The page loads and the splash ends; nothing tells an undriven run, so give it ample time.
        await sleep(5000);
        await run.click(points.enter);
        await finish(run);
        assert.equal(await run.ended(), 0);
        const text = storedValue(run.profile.dataDir, 'halvix-settings-v2');
        assert.ok(text, 'the settings were written');
        assert.equal(JSON.parse(text).state.hasSeenWelcome, true);
      } finally {
        await run.kill({ removeProfile: true });
      }
    },
  );
}
