// A long folder scan in the real program: file reads, settings and metadata calls answer while it runs,
// and "Quit Halvix" ends the program at once instead of after the scan.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import {
  mkdtempSync,
  mkdirSync,
  rmSync,
  readFileSync,
  writeFileSync,
  linkSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { startApp, stopApp, waitFor } from "../harness/native.mjs";

const execFileP = promisify(execFile);

let desktop;
let app;
let files;
let folder;
let scanMs;

// Many names for one long variable-bitrate MP3 without a Xing header: every one is counted frame by frame,
// so the scan takes seconds while the disk holds one file.
const LINKS = 4000;

before(async () => {
  files = mkdtempSync(join(tmpdir(), "halvix-long-"));
  const minute = join(files, "minute.mp3");
  await execFileP("sh", [
    "-c",
    `sox -R -D -n -r 44100 -c 2 -b 16 -t wav - synth 60 pinknoise gain -10 | lame --quiet -V 6 -t - '${minute}'`,
  ]);
  // MPEG frames follow each other, so copies back to back are one half-hour stream.
  const long = join(files, "long.mp3");
  writeFileSync(long, Buffer.concat(Array(30).fill(readFileSync(minute))));
  folder = join(files, "library");
  for (let i = 0; i < LINKS; i++) {
    const dir = join(folder, `album ${Math.floor(i / 100)}`);
    if (i % 100 === 0) mkdirSync(dir, { recursive: true });
    linkSync(long, join(dir, `track ${i}.mp3`));
  }
  writeFileSync(join(files, "small.bin"), Uint8Array.from([1, 2, 3]));

  ({ desktop, app } = await startApp());
});
after(async () => {
  await stopApp({ desktop, app });
  rmSync(files, { recursive: true, force: true });
});

/**
 * Puts window.__startScan in the page: it starts a scan of a folder, and window.__scan tells whether and
 * when that answered.
 */
const installScan = () =>
  app.run(() => {
    window.__startScan = (path) => {
      window.__scan = { started: performance.now() };
      window.__HALVIX_SHELL__.invoke("scan_audio_folder", { path }).then(
        (list) =>
          Object.assign(window.__scan, {
            answered: performance.now(),
            count: list.length,
          }),
        (e) =>
          Object.assign(window.__scan, {
            answered: performance.now(),
            error: String(e),
          }),
      );
    };
  });

test("reads, settings and metadata answer while a folder scan runs", async () => {
  await installScan();
  // The calls go out in the same script as the scan, so no round trip of the driver's lies between.
  const answers = await app.run(
    async (path, small, track) => {
      window.__startScan(path);
      const shell = window.__HALVIX_SHELL__;
      // Each answer notes, as it comes, whether the scan is still to answer.
      const noted = (call, value) =>
        call.then((v) => ({
          value: value(v),
          scanPending: window.__scan.answered === undefined,
        }));
      const calls = {
        read_audio_file: noted(shell.invoke("read_audio_file", { path: small }), (v) =>
          Array.from(v).join(","),
        ),
        get_app_settings: noted(shell.invoke("get_app_settings"), (v) => typeof v),
        get_audio_metadata: noted(
          shell.invoke("get_audio_metadata", { path: track }),
          (v) => v.name,
        ),
      };
      const out = {};
      for (const [name, call] of Object.entries(calls)) out[name] = await call;
      return out;
    },
    folder,
    join(files, "small.bin"),
    // A minute of the same stream: its own reading is short beside the scan's, even on a busy machine.
    join(files, "minute.mp3"),
  );
  const scan = await waitFor(
    () => app.run(() => window.__scan.answered !== undefined && window.__scan),
    {
      timeout: 300000,
      interval: 200,
      what: "the scan to answer",
    },
  );
  assert.equal(scan.count, LINKS, scan.error);
  scanMs = scan.answered - scan.started;
  console.log(`scan of ${LINKS} files: ${Math.round(scanMs)} ms`);
  assert.deepEqual(answers, {
    read_audio_file: { value: "1,2,3", scanPending: true },
    get_app_settings: { value: "object", scanPending: true },
    get_audio_metadata: { value: "minute.mp3", scanPending: true },
  });
});

test('"Quit Halvix" during a folder scan ends the program before the scan could answer', async () => {
  assert.ok(scanMs, "the scan was timed by the test before");
  await installScan();
  await app.key("ctrl+w");
  await waitFor(
    () => app.run(() => document.body.innerText.includes("Exit Halvix?")),
    {
      what: "the exit question",
    },
  );
  const since = Date.now();
  // The scan starts in the same script that clicks Quit, so it is surely still running at the click
  // however slow the machine; the quit may take this call's answer with it.
  const clicked = await app.fire((path) => {
    const quit = [...document.querySelectorAll("button")].find(
      (b) => b.textContent.trim() === "Quit Halvix",
    );
    if (!quit) return false;
    window.__startScan(path);
    setTimeout(() => quit.click(), 0);
    return true;
  }, folder);
  assert.notEqual(clicked, false, "the Quit button");
  assert.equal(await app.exitStatus(), 0);
  const exitMs = Date.now() - since;
  console.log(`exit ${exitMs} ms after the click; a whole scan takes ~${Math.round(scanMs)} ms`);
  // The program must not have waited for the scan it had just begun.
  assert.ok(exitMs < Math.max(1000, scanMs / 2), `exit took ${exitMs} ms`);
});
