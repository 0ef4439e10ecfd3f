// The program started without WebDriver, as an operator starts it: input goes through the X server at
// points a driven run measured, and what the program stored is read from its database once it has ended.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { appBinary, freshProfile, profileEnv, sleep, waitFor } from '../harness/native.mjs';

/** The program's stored-state database in a data folder. */
export const stateDatabase = (dataDir) => join(dataDir, '.state', 'halvix.db');

/** The stored text of `key` in the program's stored-state database, or null. */
export function storedValue(dataDir, key) {
  const file = stateDatabase(dataDir);
  if (!existsSync(file)) return null;
  const hex = execFileSync('sqlite3', [file, `SELECT hex(value) FROM state WHERE key = '${key.replaceAll("'", "''")}'`])
    .toString()
    .trim();
  return hex ? Buffer.from(hex, 'hex').toString('utf8') : null;
}

/**
 * On a fresh profile: waits until the page has started (its first start stores the reset's marker), so an
 * undriven run knows the page is there before it waits for the splash.
 */
export const pageStarted = (dataDir) =>
  waitFor(() => storedValue(dataDir, 'halvix-cleaned-v2'), { what: 'the page to start', timeout: 60000, interval: 200 });

/** The `state` of a persisted store, as the program stored it. */
export function storedState(dataDir, key) {
  const text = storedValue(dataDir, key);
  return text ? JSON.parse(text).state : null;
}

/**
 * The centre of the button whose text is `want`, or else of the element matching `want` as a selector, in
 * the page's coordinates (null when there is none): a point a driven run measures for an undriven one.
 */
export const pagePoint = (app, want) =>
  app.run((w) => {
    const el =
      [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === w) ?? document.querySelector(w);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
  }, want);

/**
 * In a driven run on a fresh profile: waits for the splash to end, measures the welcome overlay's "Enter
 * Workspace" and enters; answers the button's point.
 */
export async function measureAndEnter(app) {
  await waitFor(() => app.run(() => !!document.querySelector('[data-splash="finished"]')), {
    what: 'the splash',
    timeout: 30000,
  });
  const enter = await pagePoint(app, 'Enter Workspace');
  if (!enter) throw new Error('a fresh profile shows no welcome overlay');
  await app.run(() =>
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Enter Workspace').click(),
  );
  return enter;
}

function groupAlive(pgid) {
  try {
    return execFileSync('pgrep', ['-g', String(pgid)]).toString().trim() !== '';
  } catch {
    return false; // pgrep answers 1 when nothing matches
  }
}

/**
 * Starts the program undriven on `profile` (a fresh one when absent). Answers {profile, exited, origin,
 * click, key, ended, kill}; points are relative to the window's top-left corner.
 */
export async function startUndriven(desktop, profile = freshProfile()) {
  const env = profileEnv(desktop, profile);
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
  const origin = async () => {
    const geometry = await desktop.exec('xdotool', ['getwindowgeometry', wid]);
    const [, x, y] = geometry.match(/Position:\s*(-?\d+),(-?\d+)/).map(Number);
    return { x, y };
  };
  return {
    profile,
    exited,
    child,
    origin,
    async screenPoint({ x, y }) {
      const o = await origin();
      return { x: o.x + x, y: o.y + y };
    },
    async click(point) {
      const { x, y } = await this.screenPoint(point);
      await desktop.exec('xdotool', ['mousemove', String(x), String(y)]);
      await sleep(50);
      await desktop.exec('xdotool', ['click', '1']);
    },
    key: (...keys) => desktop.exec('xdotool', ['key', '--clearmodifiers', ...keys]),
    /**
     * Waits for the program's exit status, then for WebKit's helpers to end: the network process writes
     * the storage out after the program has ended, as it does on a desktop where nothing ends it early.
     */
    async ended(timeout = 10000) {
      const { code } = await Promise.race([exited, sleep(timeout).then(() => ({ code: 'still running' }))]);
      await waitFor(() => !groupAlive(child.pid), { what: 'the helper processes to end', timeout: 20000 });
      return code;
    },
    /** Ends whatever is left of the program; with `removeProfile`, its profile too. */
    async kill({ removeProfile = false } = {}) {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // the whole group has ended already
      }
      await sleep(200);
      if (removeProfile) rmSync(profile.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    },
  };
}
