// The real program started by the test itself and driven by WebDriver sessions attached to it through
// WebKit's inspector server. Unlike launchApp, a session can end (WebKit ends it when the page's web
// process dies) while the program goes on, and a new session attaches to the same running program.
//
//   const app = await startAttached(desktop);
//   await app.attach();  await app.run(() => document.title);
import { spawn } from 'node:child_process';
import { appBinary, freePort, freshProfile, profileEnv, sleep, waitFor, webdriver } from './native.mjs';

function stopGroup(child) {
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    // ended already
  }
}

/** Starts the program with --automation on a fresh profile; answers {pid, profile, output, attach, run, stop}. */
export async function startAttached(desktop) {
  const profile = freshProfile();
  const inspector = await freePort();
  const env = { ...profileEnv(desktop, profile), WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}` };
  const program = spawn(appBinary, ['--automation'], { env, cwd: profile.home, stdio: 'pipe', detached: true });
  let output = '';
  program.stdout.on('data', (d) => (output += d));
  program.stderr.on('data', (d) => (output += d));
  const ended = new Promise((done) => program.on('exit', done));
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, `--target=127.0.0.1:${inspector}`], {
    env,
    stdio: 'ignore',
    detached: true,
  });
  await waitFor(() => webdriver(port, 'GET', '/status').then((v) => v.ready), { what: 'WebKitWebDriver' });
  let sid;
  const app = {
    pid: program.pid,
    profile,
    running: () => program.exitCode === null && program.signalCode === null,
    /** What the program has written to its standard output and error. */
    output: () => output,
    /** A new session on the running program; the program's inspector server may take a moment to listen. */
    async attach() {
      // The driver keeps one session: one that WebKit ended goes first.
      if (sid) await webdriver(port, 'DELETE', `/session/${sid}`).catch(() => {});
      const session = await waitFor(
        () => webdriver(port, 'POST', '/session', { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {} } } }),
        { what: 'a session on the running program', timeout: 20000 },
      );
      sid = session.sessionId;
    },
    /** Runs `fn` in the page with `args`, awaiting a returned promise. */
    async run(fn, ...args) {
      const script =
        `const done = arguments[arguments.length - 1]; const args = Array.from(arguments).slice(0, -1);` +
        `Promise.resolve().then(() => (${fn.toString()})(...args)).then((v) => done({ ok: true, v }),` +
        `(e) => done({ ok: false, e: String(e && e.message || e) }));`;
      const r = await webdriver(port, 'POST', `/session/${sid}/execute/async`, { script, args });
      if (!r.ok) throw new Error(r.e);
      return r.v;
    },
    async stop() {
      stopGroup(program);
      await Promise.race([ended, sleep(3000)]);
      stopGroup(driver);
      profile.remove();
    },
  };
  return app;
}
