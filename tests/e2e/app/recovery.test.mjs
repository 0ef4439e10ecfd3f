// The real program when its web process dies: the window does not freeze on its last frame; the page is
// reloaded in a new web process, says that the interface was restarted, and shows what was stored.
// WebKit ends a WebDriver session whose page dies, so the test attaches a new session to the same program.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { startAttached } from '../harness/attached.mjs';
import { startDesktop, waitFor } from '../harness/native.mjs';
import { webProcessPids } from '../harness/procs.mjs';
import { measureAndEnter, storedState } from './undriven.mjs';

let desktop;
let app;
before(async () => {
  desktop = await startDesktop();
  app = await startAttached(desktop);
  await app.attach();
  await waitFor(() => app.run(() => document.readyState === 'complete' && !!document.querySelector('#root > *')), {
    what: 'the page to render',
    timeout: 20000,
  });
});
after(async () => {
  await app?.stop();
  await desktop?.stop();
});

const bankTabs = () => app.run(() => document.querySelectorAll('[data-bank-tab]').length);

test('a killed web process is followed by the reloaded page with the notice, pads and settings as they were', async () => {
  // Entering stores a setting (the welcome is seen); "+" stores a fifth bank.
  await measureAndEnter(app);
  await waitFor(async () => (await bankTabs()) === 4, { what: 'four bank tabs' });
  await app.run(() => document.querySelector('[data-part="add-bank"]').click());
  // What the host holds survives the web process; read it from the program's database.
  await waitFor(
    () =>
      storedState(app.profile.dataDir, 'halvix-pads-v3')?.banks.length === 5 &&
      storedState(app.profile.dataDir, 'halvix-settings-v2')?.hasSeenWelcome === true,
    { what: 'the fifth bank and the welcome to be stored' },
  );
  assert.equal(await app.run(() => document.querySelector('[data-restart-notice]')), null);

  const [web, ...others] = webProcessPids(app.pid);
  assert.ok(web && others.length === 0, `one web process below the host: ${[web, ...others]}`);
  process.kill(web, 'SIGKILL');

  await waitFor(() => webProcessPids(app.pid).some((pid) => pid !== web), { what: 'a new web process' });
  await app.attach();
  const notice = await waitFor(
    () => app.run(() => document.querySelector('[data-restart-notice]')?.textContent),
    { what: 'the restart notice', timeout: 30000 },
  );
  assert.match(notice, /The interface was restarted/);
  const reborn = webProcessPids(app.pid);
  assert.equal(reborn.length, 1);
  assert.notEqual(reborn[0], web);
  assert.ok(app.running(), 'the host goes on');

  await waitFor(async () => (await bankTabs()) === 5, { what: 'the five stored banks' });
  await waitFor(() => app.run(() => !!document.querySelector('[data-splash="finished"]')), { what: 'the splash' });
  assert.equal(await app.run(() => document.querySelector('[data-welcome]')), null, 'no welcome again');

  // The mark belongs to the reloaded document alone: a later reload is an ordinary one.
  await app.run(() => location.reload());
  await waitFor(
    () => app.run(() => document.readyState === 'complete' && !!document.querySelector('[data-bank-tab="4"]')),
    { what: 'the page after an ordinary reload' },
  );
  assert.equal(await app.run(() => document.querySelector('[data-restart-notice]')), null);
});

test('without a GPU render node the page is painted on the CPU, uncomposited, in a cairo-drawn window', async (t) => {
  if (existsSync('/dev/dri') && readdirSync('/dev/dri').some((n) => n.startsWith('renderD')))
    return t.skip('this machine has a GPU render node');
  const [web] = webProcessPids(app.pid);
  const env = readFileSync(`/proc/${web}/environ`, 'utf8').split('\0');
  for (const name of ['WEBKIT_DISABLE_COMPOSITING_MODE', 'WEBKIT_SKIA_ENABLE_CPU_RENDERING'])
    assert.ok(env.includes(`${name}=1`), `${name}=1 in the web process's environment`);
  // Inherited from the host, which draws its window with it.
  assert.ok(env.includes('GSK_RENDERER=cairo'), "GTK's cairo renderer in the environment");
  // The page has drawn by now; a composited one would have its compositor and GPU painting threads.
  const threads = readdirSync(`/proc/${web}/task`).map((id) =>
    readFileSync(`/proc/${web}/task/${id}/comm`, 'utf8').trim(),
  );
  assert.deepEqual(
    threads.filter((name) => /Compositor|SkiaGPU/.test(name)),
    [],
  );
});

/** The colours of the program's window and how many pixels have each, as ImageMagick counts them. */
async function windowColours(pid) {
  const ids = (await desktop.exec('xdotool', ['search', '--onlyvisible', '--pid', String(pid)]))
    .trim()
    .split('\n');
  let wid;
  for (const id of ids)
    if ((await desktop.exec('xdotool', ['getwindowname', id]).catch(() => '')).startsWith('Halvix')) wid = id;
  const out = await desktop.exec('import', [
    '-window',
    wid,
    '-depth',
    '8',
    '-format',
    '%c',
    'histogram:info:-',
  ]);
  const colours = new Map();
  for (const [, count, hex] of out.matchAll(/^\s*(\d+):.*?(#[0-9A-F]{6})/gim))
    colours.set(hex.toUpperCase(), Number(count));
  return { wid, colours, total: [...colours.values()].reduce((a, b) => a + b, 0) };
}

test('a fourth death within a minute leaves a native notice in place of the page, and its restart brings the page back', async () => {
  const other = await startAttached(desktop);
  try {
    // Each page is let come up before its process is killed: WebKit ends the program itself when a web
    // process dies before it has even said who it is.
    const rendered = async () => {
      await other.attach();
      await waitFor(() => other.run(() => !!document.querySelector('[data-bank-tab="3"]')), {
        what: 'the page to render',
        timeout: 30000,
      });
    };
    await rendered();
    for (let kill = 1; kill <= 4; kill++) {
      const [web] = webProcessPids(other.pid);
      assert.ok(web, `a web process before kill ${kill}`);
      process.kill(web, 'SIGKILL');
      if (kill < 4) {
        await waitFor(() => webProcessPids(other.pid).some((pid) => pid !== web), {
          what: `reload ${kill}`,
          timeout: 30000,
        });
        await rendered();
      }
    }
    await waitFor(() => other.output().includes('the window shows that the interface has stopped'), {
      what: 'the notice',
    });
    assert.deepEqual(webProcessPids(other.pid), [], 'no page is started by itself');
    // The frozen page is gone: the window shows its own background, the notice's text and its blue
    // "Restart Interface" button.
    const { wid, colours, total } = await waitFor(
      async () => {
        const shot = await windowColours(other.pid);
        return (shot.colours.get('#2563EB') ?? 0) > 500 && shot;
      },
      { what: 'the notice to be drawn' },
    );
    assert.ok(
      colours.get('#070B14') / total > 0.8,
      `mostly the window's background: ${[...colours].slice(0, 8)}`,
    );
    assert.ok(other.running());

    // "Restart Interface" has the focus.
    await desktop.exec('xdotool', ['windowactivate', '--sync', wid]).catch(() => {});
    await desktop.exec('xdotool', ['windowfocus', '--sync', wid]).catch(() => {});
    await desktop.exec('xdotool', ['key', 'Return']);
    await waitFor(() => webProcessPids(other.pid).length === 1, { what: 'a new web process' });
    await other.attach();
    const notice = await waitFor(
      () => other.run(() => document.querySelector('[data-restart-notice]')?.textContent),
      { what: 'the reloaded page', timeout: 30000 },
    );
    assert.match(notice, /The interface was restarted/);
    await waitFor(() => other.run(() => document.querySelectorAll('[data-bank-tab]').length === 4), {
      what: 'the pads back',
    });
  } finally {
    await other.stop();
  }
});
