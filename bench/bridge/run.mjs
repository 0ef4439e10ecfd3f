// The command bridge under load, in the real program:
//  1. a 100 MB file read through "read_audio_file" into the page, next to the same file fetched from the
//     shell's asset scheme, in MB/s;
//  2. the page's event loop during "scan_audio_folder" of a large folder: a 10 ms timer's ticks and its
//     longest gap while the scan runs.
//   node bench/bridge/run.mjs [folder-to-scan]
// Without a folder it makes a corpus of 2,000 files with ../shared/bench/make-corpus.sh (slow, once).
// BENCH_SMOKE=1: a 2 MB file and a folder of twelve short files.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startDesktop, launchApp, repoRoot } from '../../tests/e2e/harness/native.mjs';
import { sized, smoke } from '../smoke.mjs';

let folder = process.argv[2];
let tiny;
if (smoke) {
  tiny = folder = mkdtempSync(join(tmpdir(), 'halvix-bridge-bench-'));
  execFileSync('bash', [join(repoRoot, 'bench/tiny-corpus.sh'), folder, '12'], { stdio: 'inherit' });
} else if (!folder) {
  folder = join(tmpdir(), 'halvix-corpus-2000');
  const maker = resolve(repoRoot, '../shared/bench/make-corpus.sh');
  if (!existsSync(join(folder, 'manifest.tsv'))) execFileSync('bash', [maker, folder, '2000'], { stdio: 'inherit' });
}

const desktop = await startDesktop();
const app = await launchApp(desktop);
try {
  await app.ready(30000);
  mkdirSync(app.profile.dataDir, { recursive: true });
  const big = join(app.profile.dataDir, 'big.bin');
  const mb = sized(100, 2);
  const chunk = Buffer.alloc(1024 * 1024, 7);
  writeFileSync(big, Buffer.concat(Array.from({ length: mb }, () => chunk)));

  const read = await app.run(async (path, mbs) => {
    const best = async (fn) => {
      let t = Infinity;
      for (let i = 0; i < 3; i++) {
        const s = performance.now();
        const n = await fn();
        if (n !== mbs * 1024 * 1024) throw 'short read: ' + n;
        t = Math.min(t, performance.now() - s);
      }
      return t;
    };
    const viaCommand = await best(async () => (await window.__HALVIX_SHELL__.invoke('read_audio_file', { path })).length);
    const url = 'asset://localhost/' + encodeURIComponent(path);
    const viaScheme = await best(async () => (await (await fetch(url)).arrayBuffer()).byteLength);
    return { viaCommand, viaScheme };
  }, big, mb);
  console.log(`read_audio_file: ${(mb / (read.viaCommand / 1000)).toFixed(0)} MB/s (${read.viaCommand.toFixed(0)} ms)`);
  console.log(`asset scheme:    ${(mb / (read.viaScheme / 1000)).toFixed(0)} MB/s (${read.viaScheme.toFixed(0)} ms)`);

  const scan = await app.run(async (path) => {
    let ticks = 0;
    let last = performance.now();
    let gap = 0;
    const timer = setInterval(() => {
      const now = performance.now();
      gap = Math.max(gap, now - last);
      last = now;
      ticks++;
    }, 10);
    const s = performance.now();
    // The answer's own decoding blocks the page at the end; the scan before it must not.
    const res = window.__HALVIX_SHELL__.invoke('scan_audio_folder', { path });
    const files = await res;
    const ms = performance.now() - s;
    clearInterval(timer);
    return { files: files.length, ms, ticks, gap, answerMB: JSON.stringify(files).length / 1e6 };
  }, folder);
  console.log(
    `scan_audio_folder: ${scan.files} files in ${scan.ms.toFixed(0)} ms; page timer ticked ${scan.ticks} times ` +
      `(${(scan.ticks / (scan.ms / 10) * 100).toFixed(0)}% of 10 ms slots), longest gap ${scan.gap.toFixed(0)} ms; ` +
      `answer ${scan.answerMB.toFixed(1)} MB of JSON`,
  );
} finally {
  await app.quit({ removeProfile: true });
  await desktop.stop();
  if (tiny) rmSync(tiny, { recursive: true, force: true });
}
