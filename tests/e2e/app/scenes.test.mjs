// The default scene in the real program: imported once on a fresh profile as the active scene, its audio
// copied into the data folder byte for byte, nothing added by a restart, and heard once loaded and fired.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { launchApp, repoRoot, sleep, startDesktop, waitFor, stopApp } from '../harness/native.mjs';
import { clickAt, screenPoint } from './desktop-fixtures.mjs';
import { listen, listenUntil, startRecorder } from './sound-fixtures.mjs';
import { measureAndEnter, startUndriven, storedState } from './undriven.mjs';

const JSZip = createRequire(join(repoRoot, 'ui/package.json'))('jszip');
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
const userMedia = (dataDir) => {
  const folder = join(dataDir, 'user_media');
  return existsSync(folder) ? readdirSync(folder).map((name) => join(folder, name)) : [];
};
// A scene keeps its first bank's pads beside its banks; each pad has its own copy of its audio.
const padSources = (scene) =>
  [...scene.pads, ...scene.banks.flat()].flatMap((pad) => (pad.source?.kind === 'user' ? [pad.source.dataUrl] : []));

let desktop;
let app;
let recorder;
let points;
let archiveAudio;
before(async () => {
  desktop = await startDesktop({ windowManager: true });
  recorder = await startRecorder(desktop.env);
  app = await launchApp(desktop);
  await app.ready();
  points = { enter: await measureAndEnter(app) };
  // The embedded archive is the one the interface build wrote beside its other public files.
  const zip = await JSZip.loadAsync(readFileSync(join(repoRoot, 'dist/default_scene.halvix')));
  const assets = Object.values(zip.files).filter((f) => !f.dir && f.name.startsWith('assets/'));
  archiveAudio = (await Promise.all(assets.map((f) => f.async('nodebuffer')))).map(sha).sort();
});
after(async () => {
  recorder?.stop();
  await stopApp({ desktop, app });
});

// Inside the shell the stores live in the program's database.
const scenesState = () => storedState(app.profile.dataDir, 'halvix-scenes-v2');

test('a fresh profile imports the default scene once, as the active scene, its audio copied byte for byte', async () => {
  const state = await waitFor(async () => {
    const s = await scenesState();
    return s?.scenes?.length > 0 && s;
  }, { what: 'the default scene', timeout: 30000 });
  assert.equal(state.scenes.length, 1);
  const [scene] = state.scenes;
  assert.equal(state.activeSceneId, scene.id);

  const sources = padSources(scene);
  assert.equal(sources.length, archiveAudio.length, 'every pad with audio in the archive has a source');
  const files = userMedia(app.profile.dataDir);
  for (const url of sources) {
    assert.match(url, /^asset:\/\/localhost\//);
    const path = decodeURIComponent(url.slice('asset://localhost/'.length));
    assert.ok(files.includes(path), `${path} is in user_media`);
  }
  assert.deepEqual(files.map((f) => sha(readFileSync(f))).sort(), archiveAudio);

  await app.run(() => document.querySelector('[data-nav="scenes"]').click());
  const cards = await waitFor(
    () =>
      app.run(() => {
        const titles = [...document.querySelectorAll('h3')].map((h) => h.textContent);
        return titles.length > 0 && titles;
      }),
    { what: 'the scenes list' },
  );
  assert.deepEqual(cards, [scene.name]);
  assert.ok(await app.run(() => !!document.querySelector('[data-active] [aria-label="Currently Active"]')));
});

test('loading the default scene fills the banks, and firing pad 1 is heard', async () => {
  await app.run(() => document.querySelector('[data-nav="scenes"]').click());
  await waitFor(
    () =>
      app.run(() => {
        const load = [...document.querySelectorAll('button')].find((b) => /^(Reload|Load Scene)$/.test(b.textContent.trim()));
        load?.click();
        return !!load;
      }),
    { what: 'the scene card', timeout: 30000 },
  );
  await waitFor(
    () =>
      app.run(() => {
        const load = [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.trim() === 'Load');
        load?.click();
        return !!load;
      }),
    { what: 'the load question' },
  );
  const pads = await waitFor(
    () => {
      const s = storedState(app.profile.dataDir, 'halvix-pads-v3');
      return s?.banks?.[0]?.[0]?.source?.kind === 'user' && s;
    },
    { what: 'the pads to be loaded' },
  );
  assert.deepEqual([pads.bankMeta[0]?.name, pads.bankMeta[1]?.name], ['Famouse sfx', 'Hits']);

  await app.run(() => document.querySelector('[data-nav="pads"]').click());
  const pad = await waitFor(() => screenPoint(desktop, app, '[data-pad-position="0"]'), { what: 'pad 1' });
  const quiet = await listen(recorder, 400);
  await clickAt(desktop, pad);
  // The first start decodes, and the sink adds its own latency.
  const heard = await listenUntil(recorder, (rms) => rms > 0.02 && rms > quiet * 4);
  assert.ok(heard > 0.02 && heard > quiet * 4, `pad 1 heard: RMS ${heard} (before: ${quiet})`);
});

test('undriven, the imported scene is stored, and a restart adds no second scene and no second copy', async () => {
  const first = await startUndriven(desktop);
  try {
    await waitFor(() => userMedia(first.profile.dataDir).length === archiveAudio.length, {
      what: 'the audio to be copied',
      timeout: 40000,
    });
    // The scene is stored right after its audio; let the page finish before the program ends.
    await sleep(2000);
    await first.key('ctrl+q');
    assert.equal(await first.ended(), 0);
    const stored = storedState(first.profile.dataDir, 'halvix-scenes-v2');
    assert.equal(stored.scenes.length, 1);
    assert.equal(storedState(first.profile.dataDir, 'halvix-settings-v2').hasLoadedDefaultScene, true);

    const second = await startUndriven(desktop, first.profile);
    try {
      // The page loads and the splash ends; nothing tells an undriven run, so give it ample time, and
      // click again in case a slow start swallowed a click (once the overlay is gone, a click there only
      // selects an empty pad).
      await sleep(6000);
      for (let i = 0; i < 3; i++) {
        await second.click(points.enter);
        await sleep(2500);
      }
      await second.key('ctrl+q');
      assert.equal(await second.ended(), 0);
    } finally {
      await second.kill();
    }
    // The overlay was answered in the second run, so its page did run.
    assert.equal(storedState(first.profile.dataDir, 'halvix-settings-v2').hasSeenWelcome, true);
    const again = storedState(first.profile.dataDir, 'halvix-scenes-v2');
    assert.deepEqual(
      again.scenes.map((s) => s.id),
      stored.scenes.map((s) => s.id),
    );
    assert.equal(userMedia(first.profile.dataDir).length, archiveAudio.length);
  } finally {
    await first.kill({ removeProfile: true });
  }
});
