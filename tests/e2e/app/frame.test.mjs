// The application frame in the real program: the exit question on a close request, its Cancel and
// "Quit Halvix", and local storage written just before the program ends surviving the exit.
//
// WebKit gives a view driven by WebDriver an ephemeral storage, so the storage test starts the program
// undriven and acts through the X server at the screen points the driven run measured; it then reads
// what WebKit wrote from its local-storage database.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { readdirSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { appBinary, freshProfile, launchApp, sleep, startDesktop, waitFor } from '../harness/native.mjs';

let desktop;
let app;
const points = {};

const rectCentre = (selectorOrText) =>
  app.run((want) => {
    const el =
      [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === want) ??
      document.querySelector(want);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
  }, selectorOrText);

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
  desktop = await startDesktop();
  app = await launchApp(desktop);
  await app.ready();
  await waitFor(() => app.run(() => !!document.querySelector('[data-splash="finished"]')), {
    what: 'the splash',
  });
  points.enter = await rectCentre('Enter Workspace');
  assert.ok(points.enter, 'a fresh profile shows the welcome overlay');
  await clickButton('Enter Workspace');
});
after(async () => {
  await app?.quit({ removeProfile: true });
  await desktop?.stop();
});

test('a close request asks "Exit Halvix?"; Cancel, Escape and the backdrop keep the program', async () => {
  await app.key('ctrl+w');
  await waitDialog(true, 'the exit dialog after Ctrl+W');
  points.quit = await rectCentre('Quit Halvix');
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

/** The stored text of `key` in the local-storage database WebKit keeps under the data folder. */
function storedValue(dataDir, key) {
  const found = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path);
      else if (name === 'localstorage.sqlite3') found.push(path);
    }
  };
  walk(join(dataDir, '.webview'));
  assert.equal(found.length, 1, 'one local-storage database');
  const hex = execFileSync('sqlite3', [found[0], `SELECT hex(value) FROM ItemTable WHERE key = '${key}'`])
    .toString()
    .trim();
  return hex ? Buffer.from(hex, 'hex').toString('utf16le') : null;
}

function groupAlive(pgid) {
  try {
    return (
      execFileSync('pgrep', ['-g', String(pgid)])
        .toString()
        .trim() !== ''
    );
  } catch {
    return false; // pgrep answers 1 when nothing matches
  }
}

/** Starts the program without WebDriver on a fresh profile; answers {profile, exited, click, key}. */
async function startUndriven() {
  const profile = freshProfile();
  const env = {
    ...desktop.env,
    HOME: profile.home,
    XDG_DATA_HOME: profile.dataHome,
    XDG_CONFIG_HOME: profile.configHome,
    XDG_CACHE_HOME: profile.cacheHome,
  };
  // A group of its own, so WebKit's helper processes end with it.
  const child = spawn(appBinary, [], { env, cwd: profile.home, stdio: 'ignore', detached: true });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const wid = await waitFor(
    async () =>
      (await desktop.exec('xdotool', ['search', '--onlyvisible', '--pid', String(child.pid)]).catch(() => ''))
        .trim()
        .split('\n')
        .filter(Boolean)
        .pop(),
    { what: 'the undriven window' },
  );
  const geometry = await desktop.exec('xdotool', ['getwindowgeometry', wid]);
  const [, ox, oy] = geometry.match(/Position:\s*(-?\d+),(-?\d+)/).map(Number);
  return {
    profile,
    exited,
    child,
    async click({ x, y }) {
      await desktop.exec('xdotool', ['mousemove', String(ox + x), String(oy + y)]);
      await desktop.exec('xdotool', ['click', '1']);
    },
    key: (...keys) => desktop.exec('xdotool', ['key', '--clearmodifiers', ...keys]),
  };
}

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
      const run = await startUndriven();
      try {
        // The page loads and the splash ends; nothing tells an undriven run, so give it ample time.
        await sleep(5000);
        await run.click(points.enter);
        await finish(run);
        const { code } = await Promise.race([
          run.exited,
          sleep(10000).then(() => ({ code: 'still running' })),
        ]);
        assert.equal(code, 0);
        // WebKit's network process writes the storage out after the program has ended, as it does on a
        // desktop where nothing ends it early; wait for it to finish and leave.
        await waitFor(() => !groupAlive(run.child.pid), {
          what: 'the helper processes to end',
          timeout: 20000,
        });
        const text = storedValue(run.profile.dataDir, 'halvix-settings-v2');
        assert.ok(text, 'the settings were written');
        assert.equal(JSON.parse(text).state.hasSeenWelcome, true);
      } finally {
        try {
          process.kill(-run.child.pid, 'SIGKILL');
        } catch {
          // the whole group has ended already
        }
        await sleep(200);
        rmSync(run.profile.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      }
    },
  );
}
