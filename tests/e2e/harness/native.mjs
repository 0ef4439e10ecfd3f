// End-to-end harness for the real program: a private X server, D-Bus session and PulseAudio null sink,
// and WebKitWebDriver driving build/halvix started with --automation against a fresh profile.
//
//   const desktop = await startDesktop({ windowManager: true });
//   const app = await launchApp(desktop);
//   await app.run(() => document.title);          // runs in the page, awaits promises
//   await app.exitStatus();                       // after the program ended
//   await app.quit(); await desktop.stop();
//
// Every process started here is ended by stop()/quit(), and on process exit.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, chmodSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const execFileP = promisify(execFile);
export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const appBinary = process.env.HALVIX_BINARY || join(repoRoot, 'build/halvix');

const live = new Set();
function track(child) {
  live.add(child);
  child.on('exit', () => live.delete(child));
  return child;
}
process.on('exit', () => {
  for (const c of live) {
    try {
      process.kill(-c.pid, 'SIGKILL');
    } catch {
      try {
        c.kill('SIGKILL');
      } catch {
        /* gone */
      }
    }
  }
});

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(fn, { timeout = 10000, interval = 50, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      const v = await fn();
      if (v) return v;
    } catch (e) {
      last = e;
    }
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${what}${last ? ': ' + last.message : ''}`);
}

export function freePort() {
  return new Promise((res, rej) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => res(port));
    });
    s.on('error', rej);
  });
}

function startProcess(cmd, args, opts = {}) {
  const child = spawn(cmd, args, { detached: true, stdio: opts.stdio || ['ignore', 'pipe', 'pipe'], env: opts.env });
  track(child);
  child.output = '';
  child.stdout?.on('data', (d) => (child.output += d));
  child.stderr?.on('data', (d) => (child.output += d));
  return child;
}

async function killGroup(child, signal = 'SIGTERM') {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise((r) => child.once('exit', r));
  try {
    process.kill(-child.pid, signal);
  } catch {
    return;
  }
  await Promise.race([gone, sleep(2000)]);
  if (child.exitCode === null && child.signalCode === null) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      /* gone */
    }
  }
}

/** A private desktop: X server, D-Bus session bus, PulseAudio with the null sink "out", optionally openbox. */
export async function startDesktop({ windowManager = false, screen = '1920x1080x24' } = {}) {
  const root = mkdtempSync(join(tmpdir(), 'halvix-desk-'));
  const runtime = join(root, 'run');
  mkdirSync(runtime, { mode: 0o700 });
  const children = [];

  const xvfb = startProcess('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  children.push(xvfb);
  const displayNumber = await new Promise((res, rej) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) res(text.trim());
    });
    xvfb.on('exit', (code) => rej(new Error('Xvfb ended: ' + code + ' ' + xvfb.output)));
  });
  const env = {
    ...process.env,
    DISPLAY: ':' + displayNumber,
    XDG_RUNTIME_DIR: runtime,
    GDK_BACKEND: 'x11',
    NO_AT_BRIDGE: '1',
    GTK_A11Y: 'none',
  };
  delete env.WAYLAND_DISPLAY;

  const dbus = startProcess('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], { env });
  children.push(dbus);
  env.DBUS_SESSION_BUS_ADDRESS = await waitFor(() => dbus.output.split('\n')[0].trim(), { what: 'dbus address' });

  // PulseAudio daemonises itself; it is ended with --kill under the same runtime folder.
  await execFileP(
    'pulseaudio',
    [
      '-D',
      '--exit-idle-time=-1',
      '-n',
      '--load=module-native-protocol-unix',
      '--load=module-null-sink sink_name=out',
      '--load=module-always-sink',
    ],
    { env },
  );
  await waitFor(async () => (await execFileP('pactl', ['info'], { env })).stdout.includes('Default Sink'), {
    what: 'pulseaudio',
  });
  await execFileP('pactl', ['set-default-sink', 'out'], { env }).catch(() => {});

  if (windowManager) {
    const wm = startProcess('openbox', ['--sm-disable'], { env });
    children.push(wm);
    await waitFor(
      async () => (await execFileP('wmctrl', ['-m'], { env }).catch(() => ({ stdout: '' }))).stdout.includes('Name'),
      { what: 'window manager' },
    );
  }

  return {
    env,
    root,
    display: env.DISPLAY,
    /** Runs a command on this desktop and answers its stdout. */
    async exec(cmd, args = []) {
      return (await execFileP(cmd, args, { env })).stdout;
    },
    /**
     * Records the null sink for `ms` milliseconds once samples flow (parec takes a second or more to start);
     * `during` runs once recording has begun. Answers {rms, seconds, maximum} from sox.
     */
    async captureSound(ms, during) {
      const file = join(root, `capture-${Date.now()}.wav`);
      const rec = startProcess('parec', ['-d', 'out.monitor', '--file-format=wav', file], { env });
      await waitFor(() => existsSync(file) && statSync(file).size > 4096, { timeout: 10000, what: 'parec to record' });
      const action = during ? during() : null;
      await sleep(ms);
      await action;
      await killGroup(rec, 'SIGINT');
      return soundStats(file);
    },
    async stop() {
      await execFileP('pulseaudio', ['--kill'], { env }).catch(() => {});
      for (const c of children.reverse()) await killGroup(c);
      rmSync(root, { recursive: true, force: true });
    },
  };
}

export async function soundStats(file) {
  const { stderr } = await execFileP('sox', [file, '-n', 'stat']).catch((e) => ({ stderr: e.stderr || '' }));
  const num = (label) => {
    const m = stderr.match(new RegExp(label + '\\s*:?\\s*([-0-9.e]+)'));
    return m ? Number(m[1]) : NaN;
  };
  return { rms: num('RMS\\s+amplitude'), seconds: num('Length \\(seconds\\)'), maximum: num('Maximum amplitude') };
}

/** A fresh profile: HOME and the XDG folders in a new temporary folder. */
export function freshProfile() {
  const home = mkdtempSync(join(tmpdir(), 'halvix-home-'));
  const profile = {
    home,
    dataHome: join(home, '.local/share'),
    configHome: join(home, '.config'),
    cacheHome: join(home, '.cache'),
  };
  for (const d of [profile.dataHome, profile.configHome, profile.cacheHome]) mkdirSync(d, { recursive: true });
  profile.dataDir = join(profile.dataHome, 'com.corvane.halvix');
  profile.configDir = join(profile.configHome, 'com.corvane.halvix');
  profile.remove = () => rmSync(home, { recursive: true, force: true });
  return profile;
}

/** The environment of a program on `desktop` that lives in `profile`. */
export const profileEnv = (desktop, profile) => ({
  ...desktop.env,
  HOME: profile.home,
  XDG_DATA_HOME: profile.dataHome,
  XDG_CONFIG_HOME: profile.configHome,
  XDG_CACHE_HOME: profile.cacheHome,
});

/** One WebDriver call to the driver listening on `port`; answers the reply's value. */
export async function webdriver(port, method, path, body) {
  const res = await fetch(`http://127.0.0.1:${port}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await res.json().catch(() => ({}));
  if (!res.ok) throw new Error(`WebDriver ${method} ${path}: ${res.status} ${JSON.stringify(json.value ?? json)}`);
  return json.value;
}

/**
 * Starts the program on `desktop` under WebKitWebDriver. Options: profile (default fresh), args (extra
 * program arguments), env (extra environment), binary, cwd.
 */
export async function launchApp(desktop, options = {}) {
  const profile = options.profile || freshProfile();
  const binary = options.binary || appBinary;
  const wrapDir = mkdtempSync(join(tmpdir(), 'halvix-run-'));
  const statusFile = join(wrapDir, 'status');
  const pidFile = join(wrapDir, 'pid');
  const logFile = join(wrapDir, 'log');
  const startFile = join(wrapDir, 'start');
  // WebKitWebDriver starts the program; this wrapper keeps its pid and exit status for the test.
  const wrapper = join(wrapDir, 'launch');
  writeFileSync(
    wrapper,
    `#!/bin/sh\ncd "$HALVIX_CWD"\ndate +%s%N > "${startFile}"\n"$HALVIX_REAL_BINARY" "$@" >>"${logFile}" 2>&1 &\nchild=$!\necho $child > "${pidFile}"\n` +
      `trap 'kill -TERM $child 2>/dev/null' TERM INT\nwait $child\necho $? > "${statusFile}"\n`,
  );
  chmodSync(wrapper, 0o755);
  const env = {
    ...profileEnv(desktop, profile),
    HALVIX_REAL_BINARY: binary,
    HALVIX_CWD: options.cwd || profile.home,
    ...(options.env || {}),
  };
  const port = await freePort();
  const driver = startProcess('WebKitWebDriver', [`--port=${port}`], { env });
  await waitFor(() => webdriver(port, 'GET', '/status').then((v) => v.ready), { what: 'WebKitWebDriver' });
  const session = await webdriver(port, 'POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary: wrapper, args: ['--automation', ...(options.args || [])] },
        // Page scripts may wait on long commands (a folder scan, a download).
        timeouts: { script: 600000 },
      },
    },
  });
  const sid = session.sessionId;
  const call = (method, path, body) => webdriver(port, method, `/session/${sid}${path}`, body);
  // A call the driver fails says whether the program has gone, how it ended and what it printed last
  // (a web process that crashed and was reloaded says so there too).
  const ended = async (error) => {
    if (/invalid session/.test(error.message))
      await waitFor(() => existsSync(statusFile), { timeout: 5000 }).catch(() => {});
    const output = existsSync(logFile) ? readFileSync(logFile, 'utf8').split('\n').slice(-40).join('\n') : '';
    const state = existsSync(statusFile)
      ? `the program ended with status ${readFileSync(statusFile, 'utf8').trim()}`
      : 'the program is still running';
    error.message += `\n${state}; its last output:\n${output}`;
    return error;
  };

  const app = {
    profile,
    env,
    get pid() {
      return existsSync(pidFile) ? Number(readFileSync(pidFile, 'utf8')) : undefined;
    },
    log: () => (existsSync(logFile) ? readFileSync(logFile, 'utf8') : ''),
    /** When the program was started, in nanoseconds since the epoch. */
    startNs: () => BigInt(readFileSync(startFile, 'utf8').trim()),
    /** The page document's title, as WebDriver reads it. */
    title: () => call('GET', '/title'),
    /** The native window's title, as the X server has it. */
    async windowTitle() {
      return (await desktop.exec('xdotool', ['getwindowname', await app.windowId()])).trim();
    },
    /**
     * Runs `fn` (a function or its source) in the page with `args`; awaits a returned promise. A rejection
     * or throw in the page becomes an Error here whose `reason` is the page's value.
     */
    async run(fn, ...args) {
      const src = typeof fn === 'function' ? fn.toString() : fn;
      const script =
        `const done = arguments[arguments.length - 1]; const args = Array.from(arguments).slice(0, -1);` +
        `Promise.resolve().then(() => (${src})(...args)).then(` +
        `(v) => done({ ok: true, v: v instanceof Uint8Array ? { __u8: Array.from(v) } : v }),` +
        `(e) => done({ ok: false, e: typeof e === 'string' ? e : String(e && e.message || e) }));`;
      const r = await call('POST', '/execute/async', { script, args }).catch(async (e) => {
        throw await ended(e);
      });
      if (!r.ok) {
        const err = new Error(r.e);
        err.reason = r.e;
        throw err;
      }
      return r.v && r.v.__u8 ? Uint8Array.from(r.v.__u8) : r.v;
    },
    /**
     * Runs `fn` in the page for an act that ends the program (a quit, a relaunch). The program may go
     * before this call's answer has reached the driver; an answer lost that way is no failure. Answers
     * fn's value, or undefined when the program ended first.
     */
    async fire(fn, ...args) {
      try {
        return await app.run(fn, ...args);
      } catch (e) {
        // What the page itself threw is the test's to see.
        if (e.reason !== undefined) throw e;
        if (!(await waitFor(() => existsSync(statusFile), { timeout: 10000 }).catch(() => false))) throw e;
        return undefined;
      }
    },
    /** Waits until the page's root has rendered. */
    async ready(timeout = 15000) {
      await waitFor(() => app.run(() => document.readyState === 'complete' && !!document.querySelector('#root > *')), {
        timeout,
        what: 'the page to render',
      });
    },
    /** Sends keys to the window through the X server (so the GTK accelerators see them). */
    async key(...keys) {
      const wid = await app.windowId();
      await desktop.exec('xdotool', ['windowactivate', '--sync', wid]).catch(() => {});
      await desktop.exec('xdotool', ['windowfocus', '--sync', wid]).catch(() => {});
      await desktop.exec('xdotool', ['key', '--clearmodifiers', ...keys]);
    },
    /**
     * What the task switcher reads of the window: its class (WM_CLASS: instance and class names) and its
     * icons (_NET_WM_ICON: width, height and ARGB pixels of each size).
     */
    async windowIdentity() {
      const wid = await app.windowId();
      const names = await desktop.exec('xprop', ['-id', wid, 'WM_CLASS']);
      const raw = await desktop.exec('xprop', ['-id', wid, '-notype', '32c', '_NET_WM_ICON']);
      const words = (raw.split('=')[1] ?? '').split(',').map((n) => Number(n.trim()));
      const icons = [];
      for (let i = 0; i + 2 < words.length && words[i] > 0 && words[i + 1] > 0; ) {
        const [width, height] = [words[i], words[i + 1]];
        icons.push({ width, height, argb: words.slice(i + 2, i + 2 + width * height) });
        i += 2 + width * height;
      }
      return { wmClass: [...names.matchAll(/"([^"]*)"/g)].map((m) => m[1]), icons };
    },
    /** The X window id of the program's window. */
    async windowId() {
      return waitFor(
        async () => {
          const out = await desktop.exec('xdotool', ['search', '--onlyvisible', '--pid', String(app.pid)]).catch(() => '');
          const ids = out.trim().split('\n').filter(Boolean);
          // After a drag from the page, GTK keeps a named 1x1 helper window mapped: the largest named
          // window is the program's.
          let best;
          for (const id of ids) {
            const name = await desktop.exec('xdotool', ['getwindowname', id]).catch(() => '');
            if (!name.trim()) continue;
            const geometry = await desktop.exec('xdotool', ['getwindowgeometry', id]).catch(() => '');
            const [, w = 0, h = 0] = geometry.match(/Geometry:\s*(\d+)x(\d+)/) ?? [];
            if (!best || w * h > best.area) best = { id, area: w * h };
          }
          return best ? best.id : ids[ids.length - 1];
        },
        { what: 'the window' },
      );
    },
    /** Resolves with the program's exit status once it has ended. */
    async exitStatus(timeout = 10000) {
      const text = await waitFor(() => existsSync(statusFile) && readFileSync(statusFile, 'utf8').trim(), {
        timeout,
        what: 'the program to exit',
      });
      return Number(text);
    },
    running: () => !existsSync(statusFile),
    /** Ends the session and the program, and stops the driver. The profile stays unless `removeProfile`. */
    async quit({ removeProfile = false } = {}) {
      await call('DELETE', '').catch(() => {});
      const pid = app.pid;
      if (pid && !existsSync(statusFile)) {
        try {
          process.kill(pid, 'SIGTERM');
        } catch {
          /* gone */
        }
        await waitFor(() => existsSync(statusFile), { timeout: 3000 }).catch(() => {
          try {
            process.kill(pid, 'SIGKILL');
          } catch {
            /* gone */
          }
        });
      }
      await killGroup(driver);
      rmSync(wrapDir, { recursive: true, force: true });
      if (removeProfile) profile.remove();
    },
  };
  return app;
}

/**
 * How a test file starts: a fresh desktop (`desktop` holds startDesktop's options) and the program on it
 * (the other options go to launchApp), its page rendered. Answers { desktop, app } for stopApp.
 */
export async function startApp({ desktop: desktopOptions, ...launch } = {}) {
  const desktop = await startDesktop(desktopOptions);
  let app;
  try {
    app = await launchApp(desktop, launch);
    await app.ready();
    return { desktop, app };
  } catch (e) {
    await stopApp({ desktop, app });
    throw e;
  }
}

/** How it ends: the program quit and its profile removed, then the desktop stopped; each only if started. */
export async function stopApp({ desktop, app } = {}) {
  try {
    await app?.quit({ removeProfile: true });
  } finally {
    await desktop?.stop();
  }
}
