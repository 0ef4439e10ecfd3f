// Pads in the real program: a sound file dragged from the desktop onto a pad is copied into the data
// folder, kept by its asset address (not a blob of one run), and heard when the pad is fired after a restart.
// The whole test runs undriven, as an operator would: WebKit keeps no storage for a driven view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, sleep, startDesktop, waitFor } from '../harness/native.mjs';
import { dropFiles } from './desktop-fixtures.mjs';
import { listen, listenUntil, startRecorder, toneWav } from './sound-fixtures.mjs';
import { measureAndEnter, pagePoint, startUndriven, storedState } from './undriven.mjs';

let desktop;
let recorder;
let folder;
const points = {};

before(async () => {
  desktop = await startDesktop({ windowManager: true });
  recorder = await startRecorder(desktop.env);
  folder = mkdtempSync(join(tmpdir(), 'halvix-drop-'));
  // The undriven runs act at the points a driven run of the same window measures.
  const app = await launchApp(desktop);
  try {
    await app.ready();
    points.enter = await measureAndEnter(app);
    points.pad = await waitFor(() => pagePoint(app, '[data-pad-position="0"]'), { what: 'pad 1' });
  } finally {
    await app.quit({ removeProfile: true });
  }
});
after(async () => {
  recorder?.stop();
  await desktop?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

test('a file dropped on pad 1 is copied into user_media and is heard from its asset address after a restart', async () => {
  const tone = toneWav(3);
  const dropped = join(folder, 'Stage Tone.wav');
  writeFileSync(dropped, tone);

  const first = await startUndriven(desktop);
  try {
    const media = join(first.profile.dataDir, 'user_media');
    const copies = () =>
      existsSync(media)
        ? readdirSync(media)
            .map((name) => join(media, name))
            .filter((path) => readFileSync(path).equals(tone))
        : [];
    // The page loads and the splash ends; nothing tells an undriven run, so give it ample time. A slow
    // start can still swallow the click on the overlay and with it the drop: then both are tried again.
    await sleep(6000);
    for (let attempt = 1; ; attempt++) {
      await first.click(points.enter);
      await sleep(1500);
      await dropFiles(desktop, [dropped], await first.screenPoint(points.pad));
      try {
        await waitFor(() => copies().length > 0, { what: 'the copy in user_media', timeout: 15000 });
        break;
      } catch (e) {
        if (attempt === 3) throw e;
      }
    }
    // The pad is stored right after the copy; let the page finish before the program ends.
    await sleep(1500);
    await first.key('ctrl+q');
    assert.equal(await first.ended(), 0);

    const pad = storedState(first.profile.dataDir, 'halvix-pads-v3').banks[0][0];
    assert.equal(pad.source.kind, 'user');
    assert.equal(pad.label, 'Stage Tone');
    const [, path] = pad.source.dataUrl.match(/^asset:\/\/localhost\/(.+)$/) ?? [];
    assert.ok(path, `an asset address: ${pad.source.dataUrl}`);
    assert.ok(copies().includes(decodeURIComponent(path)), 'the pad plays the copy in user_media');

    const second = await startUndriven(desktop, first.profile);
    try {
      await sleep(6000);
      const quiet = await listen(recorder, 400);
      await second.click(points.pad);
      // The first start decodes, and the sink adds its own latency.
      const heard = await listenUntil(recorder, (rms) => rms > 0.1 && rms > quiet * 10);
      // A half-scale sine is 0.35 RMS; the pad plays it at its default volume.
      assert.ok(heard > 0.1 && heard > quiet * 10, `pad 1 heard: RMS ${heard} (before: ${quiet})`);
      await second.key('ctrl+q');
      assert.equal(await second.ended(), 0);
    } finally {
      await second.kill();
    }
  } finally {
    await first.kill({ removeProfile: true });
  }
});
