// One running copy per data folder: a second start on the same HOME brings the first window to the front and
// ends, the first going on with everything it had; where the session bus cannot be reached, the data
// folder's lock makes the second copy say so and end without opening anything there.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readdirSync, readlinkSync } from 'node:fs';
import { appBinary, launchApp, profileEnv, startDesktop, waitFor } from '../harness/native.mjs';
import { programsOn, webProcessPids } from '../harness/procs.mjs';
import { measureAndEnter, storedState } from './undriven.mjs';

let desktop;
let app;
before(async () => {
  desktop = await startDesktop({ windowManager: true });
  app = await launchApp(desktop);
  await app.ready();
});
after(async () => {
  await app?.quit({ removeProfile: true });
  await desktop?.stop();
});

/** The program started again on the first one's profile, as a launcher starts it. */
function startSecond(env = {}) {
  const child = spawn(appBinary, [], {
    env: { ...profileEnv(desktop, app.profile), ...env },
    cwd: app.profile.home,
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  let output = '';
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  let ended = null;
  child.on('exit', (code, signal) => (ended = { code, signal }));
  return {
    pid: child.pid,
    output: () => output,
    ended: (timeout = 20000) => waitFor(() => ended, { timeout, what: 'the second copy to end' }),
    kill: () => ended || process.kill(-child.pid, 'SIGKILL'),
  };
}

const banks = () => app.run(() => document.querySelectorAll('[data-bank-tab]').length);
const storedBanks = () => storedState(app.profile.dataDir, 'halvix-pads-v3')?.banks.length;

test('a second start on the same HOME brings the first window to the front and ends; nothing is lost', async () => {
  await measureAndEnter(app);
  await waitFor(async () => (await banks()) === 4, { what: 'four bank tabs' });
  await app.run(() => document.querySelector('[data-part="add-bank"]').click());
  await waitFor(() => storedBanks() === 5, { what: 'the fifth bank to be stored' });
  const wid = await app.windowId();
  await desktop.exec('xdotool', ['windowminimize', '--sync', wid]);

  const second = startSecond();
  try {
    const { code } = await second.ended();
    assert.equal(code, 0, second.output());
    assert.match(second.output(), /already running/);
  } finally {
    second.kill();
  }
  await waitFor(
    async () => (await desktop.exec('xdotool', ['getactivewindow']).catch(() => '')).trim() === wid,
    {
      what: 'the first window to be shown and active again',
    },
  );
  assert.deepEqual(programsOn(appBinary, app.profile), [app.pid]);
  assert.equal(await banks(), 5);
  assert.equal(storedBanks(), 5);
});

test('without a session bus the second copy finds the data folder locked, says so and opens nothing', async () => {
  const second = startSecond({ DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus' });
  try {
    await waitFor(() => /another copy is running on/.test(second.output()), { what: 'the refusal' });
    assert.ok(second.output().includes(app.profile.dataDir), second.output());
    // Its own small window says so; it has no page and holds nothing of the data folder open.
    const wid = await waitFor(
      async () =>
        (
          await desktop
            .exec('xdotool', ['search', '--onlyvisible', '--pid', String(second.pid)])
            .catch(() => '')
        )
          .trim()
          .split('\n')
          .filter(Boolean)[0],
      { what: "the second copy's notice" },
    );
    assert.equal((await desktop.exec('xdotool', ['getwindowname', wid])).trim(), 'Halvix');
    assert.deepEqual(webProcessPids(second.pid), []);
    const open = readdirSync(`/proc/${second.pid}/fd`)
      .map((fd) => {
        try {
          return readlinkSync(`/proc/${second.pid}/fd/${fd}`);
        } catch {
          return '';
        }
      })
      .filter((target) => target.startsWith(app.profile.dataDir));
    assert.deepEqual(open, []);
    // Enter closes it ("Close" has the focus); the start failed, and says so in its status.
    await desktop.exec('xdotool', ['windowactivate', '--sync', wid]).catch(() => {});
    await desktop.exec('xdotool', ['windowfocus', '--sync', wid]).catch(() => {});
    await desktop.exec('xdotool', ['key', 'Return']);
    const { code } = await second.ended();
    assert.equal(code, 101, second.output());
  } finally {
    second.kill();
  }
  assert.deepEqual(programsOn(appBinary, app.profile), [app.pid]);
  assert.equal(await banks(), 5);
});
