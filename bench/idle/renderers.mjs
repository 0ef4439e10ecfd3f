// Which way of painting costs least without a GPU, run by hand after `make build`:
//   node bench/idle/renderers.mjs [seconds] [renderer...]
//
// For each GTK renderer (GSK_RENDERER unset, where the program picks its own and the bare window takes GTK's;
// cairo, gl, or the ones named) and each WebKit mode (compositing off, the program's choice without a GPU;
// compositing on, painting on the CPU), on one private X server: the bare window drawing two canvases and a
// meter every frame, the bare window drawing the meter alone (does the host redraw only what changed?), and
// the program playing a track with the transport panel shown. Prints the CPU share of one core of the host,
// the web process and the X server over `seconds` (10), the page's frame rate and the host's busiest
// threads. BENCH_SMOKE=1: cairo only, a second each.
import { execFileSync } from 'node:child_process';
import { freshProfile, launchApp, sleep, startDesktop, waitFor } from '../../tests/e2e/harness/native.mjs';
import { webProcessPids } from '../../tests/e2e/harness/procs.mjs';
import { sized } from '../smoke.mjs';
import { anchorBinary, cpuShare, frameRate } from './measure.mjs';
import { enterOnce, playTrack } from './program-cases.mjs';

const SECONDS = sized(Number(process.argv[2]) || 10, 1);
const named = process.argv.slice(3);
const RENDERERS = sized(named.length ? named : ['default', 'cairo', 'gl'], ['cairo']);
const MODES = sized(
  [
    [
      'compositing off',
      {
        WEBKIT_DISABLE_COMPOSITING_MODE: '1',
        WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1',
      },
    ],
    [
      'compositing on, CPU painting',
      {
        WEBKIT_DISABLE_COMPOSITING_MODE: '0',
        WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1',
      },
    ],
  ],
  [
    [
      'compositing off',
      {
        WEBKIT_DISABLE_COMPOSITING_MODE: '1',
        WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1',
      },
    ],
  ],
);
const SETTLE_MS = sized(3000, 500);

const desktop = await startDesktop();
const profile = freshProfile();
const f1 = (v) => (v === undefined ? '-' : v.toFixed(1));
const cell = (r) =>
  r.failed
    ? `failed: ${r.failed.slice(0, 80)}`
    : [r.host, r.web, r.together, r.x, r.fps].map((v) => f1(v).padStart(6)).join(' ') +
      '  ' +
      r.hostThreads.map(([t, pct]) => `${t} ${pct.toFixed(0)}`).join(', ');
/** Prints one measurement as it is made, so a run cut short keeps what it measured. */
const row = (name, what, r) => console.log(name.padEnd(38), what.padEnd(26), cell(r));
console.log(`CPU over ${SECONDS} s, % of one core: host, web, host + web, X server; page fps; host threads`);

async function measureOne(launch, prepare) {
  const app = await launch();
  try {
    await app.ready(30000);
    await waitFor(() => webProcessPids(app.pid).length > 0, {
      what: 'the web process',
    });
    await prepare(app);
    await sleep(SETTLE_MS);
    const cpu = await cpuShare(app.pid, SECONDS);
    return { ...cpu, fps: await frameRate(app) };
  } catch (e) {
    return { failed: e.message.split('\n')[0] };
  } finally {
    await app.quit();
  }
}

try {
  await enterOnce(await launchApp(desktop, { profile }));
  for (const renderer of RENDERERS)
    for (const [mode, vars] of MODES) {
      const env = renderer === 'default' ? { ...vars } : { GSK_RENDERER: renderer, ...vars };
      const bare = (page) => () =>
        launchApp(desktop, { profile, binary: anchorBinary, args: [`--page=${page}`], env });
      const name = `${renderer}, ${mode}`;
      row(name, 'bare window drawing', await measureOne(bare('draw'), async () => {}));
      row(name, 'bare window, meter alone', await measureOne(bare('meter'), async () => {}));
      const program = await measureOne(
        () => launchApp(desktop, { profile, env }),
        (app) => playTrack(app, sized(120, 20)),
      );
      row(name, 'program, a track playing', program);
    }
} finally {
  await desktop.stop();
  profile.remove();
}

console.log(`load: ${execFileSync('uptime').toString().trim()}`);
