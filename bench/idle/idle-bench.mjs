// Frame-cost benchmark, run by hand after `make build`:
//   node bench/idle/idle-bench.mjs [seconds] [starts]
//
// On one private X server (software rendering), driven through WebDriver, in one run: the bare window
// (build/bench/bare_window, a GTK 4 window around one WebKitGTK view) as the anchor, and the program. For
// each it reads, from /proc, the CPU time of the host and of its web process over `seconds` (10 by
// default) as a share of one core, the page's frame rate, the web process's resident memory idle after a
// start, and exec to first paint over `starts` later starts (5; each on a profile started once before),
// and prints the program's figure beside the anchor's with their ratio. Cases: idle in each view; a track
// playing with the transport panel shown (against the bare window drawing two canvases and a meter every
// frame, and the static one); four loop pads sounding. Variables set for the run (GSK_RENDERER, WEBKIT_*)
// reach both. BENCH_SMOKE=1: a second each, one start, short settles.
import { execFileSync } from 'node:child_process';
import { freshProfile, launchApp, sleep, startDesktop, waitFor } from '../../tests/e2e/harness/native.mjs';
import { CLOCK_TICKS, webProcessPids } from '../../tests/e2e/harness/procs.mjs';
import { sized } from '../smoke.mjs';
import {
  anchorBinary,
  cpuShare,
  firstPaintMs,
  frameRate,
  median,
  renderingEnv,
  webRssMb,
} from './measure.mjs';
import { VIEWS, enterOnce, playTrack, showView, soundFourLoopPads, stopTrack } from './program-cases.mjs';

const SECONDS = sized(Number(process.argv[2]) || 10, 1);
const STARTS = sized(Number(process.argv[3]) || 5, 1);
// Longer than the audio context keeps running after the last sound (IDLE_SUSPEND_MS in ui/audio/context.ts).
const SETTLE_MS = sized(12000, 500);
const SOUNDING_MS = sized(3000, 500);
const TRACK_SECONDS = sized(120, 20);

const desktop = await startDesktop();
const programProfile = freshProfile();
const anchorProfile = freshProfile();
const cpu = [];
const other = [];
let rendering = {};

const startProgram = () => launchApp(desktop, { profile: programProfile });
const startAnchor = (page) =>
  launchApp(desktop, {
    profile: anchorProfile,
    binary: anchorBinary,
    args: [`--page=${page}`],
    env: rendering,
  });
const webUp = (app) =>
  waitFor(() => webProcessPids(app.pid).length > 0, {
    what: 'the web process',
  });
const splashDone = (app) =>
  waitFor(() => app.run(() => !!document.querySelector('[data-splash="finished"]')), {
    what: 'the splash',
    timeout: 30000,
  });

/** Runs `body` on a started program or bare window, then ends it. */
async function withApp(start, body) {
  const app = await start();
  try {
    await app.ready(30000);
    await webUp(app);
    return await body(app);
  } finally {
    await app.quit();
  }
}

try {
  rendering = await enterOnce(await startProgram(), async (app) => {
    await webUp(app);
    return renderingEnv(app.pid);
  });
  await withApp(
    () => startAnchor('static'),
    async () => {},
  );

  const paints = { anchor: [], program: [] };
  for (let i = 0; i < STARTS; i++) {
    paints.anchor.push(await withApp(() => startAnchor('static'), firstPaintMs));
    paints.program.push(await withApp(startProgram, firstPaintMs));
  }
  other.push(['later start to first paint', 'ms', median(paints.program), median(paints.anchor)]);

  const anchorIdle = await withApp(
    () => startAnchor('static'),
    async (app) => {
      await sleep(SETTLE_MS);
      return {
        rss: webRssMb(app.pid),
        cpu: await cpuShare(app.pid, SECONDS),
        fps: null,
      };
    },
  );
  const anchorDrawing = await withApp(
    () => startAnchor('draw'),
    async (app) => {
      await sleep(SOUNDING_MS);
      return {
        cpu: await cpuShare(app.pid, SECONDS),
        fps: await frameRate(app),
      };
    },
  );

  await withApp(startProgram, async (app) => {
    await splashDone(app);
    await sleep(SETTLE_MS);
    other.push(['web-process memory, idle after start', 'MB', webRssMb(app.pid), anchorIdle.rss]);
    for (const view of VIEWS) {
      await showView(app, view);
      await sleep(SETTLE_MS);
      cpu.push([`${view[1]} view, idle`, await cpuShare(app.pid, SECONDS), null, anchorIdle]);
    }
    await showView(app, VIEWS[0]);
    await playTrack(app, TRACK_SECONDS);
    await sleep(SOUNDING_MS);
    const playing = await cpuShare(app.pid, SECONDS);
    cpu.push(['a track playing, transport panel', playing, await frameRate(app), anchorDrawing]);
    await stopTrack(app);
    await soundFourLoopPads(app);
    await sleep(SOUNDING_MS);
    const pads = await cpuShare(app.pid, SECONDS);
    cpu.push(['four pads sounding', pads, await frameRate(app), anchorIdle]);
  });
} finally {
  await desktop.stop();
  programProfile.remove();
  anchorProfile.remove();
}

const f1 = (v) => (v === null || v === undefined ? '-' : v.toFixed(1));
const ratio = (a, b) => (b > 0 ? `${(a / b).toFixed(2)}x` : '-');
console.log(`load: ${execFileSync('uptime').toString().trim()}`);
console.log(
  `rendering: ${JSON.stringify(rendering)}${process.env.GSK_RENDERER ? ` GSK_RENDERER=${process.env.GSK_RENDERER}` : ''}`,
);
console.log(
  `CPU over ${SECONDS} s, % of one core (${CLOCK_TICKS} ticks/s), host + web process (X: the X server, apart); fps of the page`,
);
console.log(
  'case'.padEnd(34),
  'host'.padStart(7),
  'web'.padStart(7),
  'together'.padStart(9),
  'X'.padStart(6),
  'fps'.padStart(6),
  '| anchor'.padStart(9),
  'fps'.padStart(6),
  'ratio'.padStart(8),
);
for (const [name, r, fps, anchor] of cpu)
  console.log(
    name.padEnd(34),
    f1(r.host).padStart(7),
    f1(r.web).padStart(7),
    f1(r.together).padStart(9),
    f1(r.x).padStart(6),
    f1(fps).padStart(6),
    `| ${f1(anchor.cpu.together)}`.padStart(9),
    f1(anchor.fps).padStart(6),
    ratio(r.together, anchor.cpu.together).padStart(8),
  );
console.log(
  `anchors: bare window static page idle; drawing two canvases and a meter every frame for a track playing`,
);
for (const [name, unit, value, anchor] of other)
  console.log(
    `${name.padEnd(38)} ${f1(value)} ${unit} | bare window ${f1(anchor)} ${unit} | ${ratio(value, anchor)}`,
  );
