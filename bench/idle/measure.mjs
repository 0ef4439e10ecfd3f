// What the frame-cost benchmark reads of a running program (the program or the bare window alike): CPU
// shares from /proc, the web process's resident memory, the page's frame rate, exec to first paint.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot, sleep, waitFor } from '../../tests/e2e/harness/native.mjs';
import { CLOCK_TICKS, descendants, processStat, webProcessPids } from '../../tests/e2e/harness/procs.mjs';

export const anchorBinary = process.env.HALVIX_BARE_WINDOW || join(repoRoot, 'build/bench/bare_window');

const ticksOf = (pids) => pids.reduce((sum, pid) => sum + (processStat(pid)?.ticks ?? 0), 0);

/** The X server this benchmark started (it shows what the window costs to put on the screen). */
export const xServerPid = () => descendants(process.pid).find((p) => p.name === 'Xvfb')?.pid;

/**
 * Shares of one core (%) spent over `seconds` by the host, its web process, its other helpers and the X
 * server.
 */
export async function cpuShare(host, seconds) {
  const web = webProcessPids(host);
  const helpers = descendants(host)
    .map((p) => p.pid)
    .filter((pid) => !web.includes(pid));
  const x = [xServerPid()].filter(Boolean);
  const read = () => [ticksOf([host]), ticksOf(web), ticksOf(helpers), ticksOf(x)];
  const before = read();
  const threadsBefore = threadTicks(host);
  const start = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = read();
  const threadsAfter = threadTicks(host);
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  const share = (i) => (100 * (after[i] - before[i])) / CLOCK_TICKS / elapsed;
  // The host's busiest threads, by name: where its share goes.
  const hostThreads = Object.entries(threadsAfter)
    .map(([name, ticks]) => [name, (100 * (ticks - (threadsBefore[name] ?? 0))) / CLOCK_TICKS / elapsed])
    .filter(([, pct]) => pct >= 1)
    .sort((a, b) => b[1] - a[1])
    .slice(0, 3);
  return {
    host: share(0),
    web: share(1),
    together: share(0) + share(1),
    helpers: share(2),
    x: share(3),
    hostThreads,
  };
}

/** CPU ticks of each thread of `pid`, summed by thread name (numbered pool threads as one). */
export function threadTicks(pid) {
  const byName = {};
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return byName;
  }
  for (const tid of tasks) {
    const stat = processStat(`${pid}/task/${tid}`);
    if (!stat) continue;
    const name = stat.name.replace(/[-:]?\d+$/, '');
    byName[name] = (byName[name] ?? 0) + stat.ticks;
  }
  return byName;
}

/** Resident memory of the host's web processes together, in MB. */
export function webRssMb(host) {
  let kb = 0;
  for (const pid of webProcessPids(host)) {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8')
      .split('\n')
      .find((l) => l.startsWith('VmRSS:'));
    kb += Number(line?.match(/\d+/)?.[0] ?? 0);
  }
  return kb / 1024;
}

/** Animation frames the page draws a second, counted over `ms`. */
export const frameRate = (app, ms = 2000) =>
  app.run(async (ms) => {
    const frame = () => new Promise((r) => requestAnimationFrame(r));
    await frame();
    const start = performance.now();
    let frames = 0;
    while (performance.now() - start < ms) {
      await frame();
      frames++;
    }
    return (frames * 1000) / (performance.now() - start);
  }, ms);

/** Milliseconds from the program's exec to its page's first contentful paint. */
export async function firstPaintMs(app) {
  const paintEpochMs = await waitFor(
    () =>
      app.run(() => {
        const p = performance.getEntriesByName('first-contentful-paint')[0];
        return p ? performance.timeOrigin + p.startTime : null;
      }),
    { what: 'first contentful paint', timeout: 30000 },
  );
  return paintEpochMs - Number(app.startNs() / 1000000n);
}

/**
 * The rendering variables the program's web process runs with (the program sets some itself), so the bare
 * window can be started the same way.
 */
export function renderingEnv(host) {
  const [web] = webProcessPids(host);
  if (!web) return {};
  const env = {};
  for (const entry of readFileSync(`/proc/${web}/environ`, 'utf8').split('\0')) {
    const eq = entry.indexOf('=');
    const name = entry.slice(0, eq);
    // The inspector address is the driver's, one per session.
    if (/^(WEBKIT_|GSK_|LIBGL_)/.test(name) && name !== 'WEBKIT_INSPECTOR_SERVER')
      env[name] = entry.slice(eq + 1);
  }
  return env;
}

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
