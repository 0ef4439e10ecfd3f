// The process plugin: restart starts the program again with the same arguments; exit ends with a code.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { startDesktop, launchApp, appBinary, freePort, waitFor, sleep } from '../harness/native.mjs';
import { cmdline, programsOn } from '../harness/procs.mjs';
import { shellCall } from './desktop-fixtures.mjs';

let desktop;
before(async () => {
  desktop = await startDesktop({ windowManager: true });
});
after(async () => {
  await desktop?.stop();
});

const programs = (profile) => programsOn(appBinary, profile);

async function webdriver(port, method, path, body) {
  const res = await fetch(`http://127.0.0.1:${port}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await res.json();
  if (!res.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
  return json.value;
}

test('restart brings the program back with the same arguments, and a second session can attach', async () => {
  const app = await launchApp(desktop, { args: ['restart-marker'] });
  let driver;
  let second;
  try {
    await app.ready();
    const first = app.pid;
    const args = cmdline(first);
    assert.deepEqual(args.slice(1), ['--automation', 'restart-marker']);
    // The relaunched program serves its automation where the first one did.
    const inspector = readFileSync(`/proc/${first}/environ`, 'utf8')
      .split('\0')
      .find((l) => l.startsWith('WEBKIT_INSPECTOR_SERVER='))
      .slice('WEBKIT_INSPECTOR_SERVER='.length);
    // The session ends with the program, so the call may not answer.
    await app.fire(() => window[Symbol.for('shell.bridge')].invoke('plugin:process|restart', {}));
    assert.equal(await app.exitStatus(), 0);
    second = await waitFor(() => programs(app.profile).find((p) => p !== first), {
      what: 'the relaunched program',
    });
    assert.deepEqual(cmdline(second), args);

    const port = await freePort();
    driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: desktop.env,
      stdio: 'ignore',
      detached: true,
    });
    await waitFor(() => webdriver(port, 'GET', '/status').then((v) => v.ready), { what: 'WebKitWebDriver' });
    const [targetAddr, targetPort] = inspector.split(':');
    const session = await waitFor(
      () =>
        webdriver(port, 'POST', '/session', {
          capabilities: {
            alwaysMatch: { 'webkitgtk:browserOptions': { targetAddr, targetPort: Number(targetPort) } },
          },
        }),
      { what: 'a session on the relaunched program', timeout: 15000, interval: 500 },
    );
    const call = (method, path, body) =>
      webdriver(port, method, `/session/${session.sessionId}${path}`, body);
    // The attached session finds the program's one view. (Attached sessions report about:blank for a
    // page loaded before they came, so the page itself is not checked through it.)
    assert.equal((await call('GET', '/window/handles')).length, 1);
    await call('DELETE', '').catch(() => {});

    // The window is back and answers the keyboard: Ctrl+Q ends the relaunched program.
    const row = await waitFor(
      async () =>
        (await desktop.exec('wmctrl', ['-lp'])).split('\n').find((r) => r.split(/\s+/)[2] === String(second)),
      { what: 'the relaunched window' },
    );
    const wid = row.split(/\s+/)[0];
    await desktop.exec('xdotool', ['windowactivate', '--sync', wid]).catch(() => {});
    await desktop.exec('xdotool', ['key', '--clearmodifiers', 'ctrl+q']);
    await waitFor(() => !programs(app.profile).includes(second), { what: 'the relaunched program to end' });
  } finally {
    if (driver) process.kill(-driver.pid, 'SIGTERM');
    if (second && programs(app.profile).includes(second)) {
      try {
        process.kill(second, 'SIGKILL');
      } catch {
        /* gone */
      }
    }
    await app.quit({ removeProfile: true });
  }
});

test('exit ends the program with the given code; a bad code is refused', async () => {
  const app = await launchApp(desktop);
  try {
    await app.ready();
    const bad = await shellCall(app, 'plugin:process|exit', { code: 'three' });
    assert.equal(bad.ok, false);
    assert.match(bad.error, /invalid args `code` for command `exit`/);
    await app.fire(() => window[Symbol.for('shell.bridge')].invoke('plugin:process|exit', { code: 3 }));
    assert.equal(await app.exitStatus(), 3);
    await sleep(100);
  } finally {
    await app.quit({ removeProfile: true });
  }
});
