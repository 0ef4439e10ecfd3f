// The interface stores in the real program: the one-time reset at the first start, and stored values that
// are damaged or foreign leaving the page starting with every other value kept.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { freshProfile, launchApp, startDesktop } from '../harness/native.mjs';
import { seedState, storedEntries, storesReady } from './state-fixtures.mjs';

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
});

const envelope = (state, version = 0) => JSON.stringify({ state, version });

/** Starts the program over the given stored values, runs `during` in it, and ends it. */
async function runWith(profile, during) {
  const app = await launchApp(desktop, { profile });
  try {
    await app.ready(30000);
    await storesReady(app);
    return await during(app);
  } finally {
    await app.quit();
  }
}

const removeProfile = (profile) =>
  rmSync(profile.home, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });

const leftWidth = (app) => app.run(() => window.__halvixStores.useLayout.getState().leftWidth);

/**
 * Waits until the host holds the start's import of the embedded default scene (its mark in the settings),
 * the last write a start makes by itself.
 */
const afterDefaultScene = (app) =>
  app.run(async () => {
    const bridge = window[Symbol.for('shell.bridge')];
    for (;;) {
      const { entries } = await bridge.invoke('plugin:state|load');
      if (entries['halvix-settings-v2']?.state?.hasLoadedDefaultScene === true) return;
      await new Promise((r) => setTimeout(r, 50));
    }
  });

const withoutImport = ({ 'halvix-settings-v2': _settings, 'halvix-scenes-v2': _scenes, ...rest }) => rest;

test('the first start clears old values once and writes the marker; the run still shows them', async () => {
  const profile = freshProfile();
  try {
    seedState(profile.dataDir, { 'halvix-settings-v1': '"old"', 'halvix-layout-v2': envelope({ leftWidth: 120 }) });
    await runWith(profile, async (app) => {
      assert.equal(await leftWidth(app), 120);
      // The reset has reached the host once the marker is there.
      await app.run(async () => {
        const bridge = window[Symbol.for('shell.bridge')];
        for (;;) {
          const { entries } = await bridge.invoke('plugin:state|load');
          if (entries['halvix-cleaned-v2'] === true) return;
          await new Promise((r) => setTimeout(r, 50));
        }
      });
    });
    const after = storedEntries(profile.dataDir);
    assert.equal(after['halvix-cleaned-v2'], 'true');
    assert.equal(after['halvix-settings-v1'], undefined);
    assert.equal(after['halvix-layout-v2'], undefined);
    // Unchanged during that run, the layout starts from its initial value now.
    await runWith(profile, async (app) => assert.equal(await leftWidth(app), 96));
    assert.equal(storedEntries(profile.dataDir)['halvix-cleaned-v2'], 'true');
  } finally {
    removeProfile(profile);
  }
});

test('damaged or foreign stored values do not stop the page, and a start rewrites none of them', async () => {
  const profile = freshProfile();
  const entries = {
    'halvix-cleaned-v2': 'true',
    'halvix-settings-v2': '{"state": garbage',
    'halvix-shortcuts-v2': envelope({ bindings: 'not a list', learnTarget: 'stop' }),
    'halvix-midi-v2': envelope({ bindings: [null], enabled: false }),
    'halvix-pads-v3': envelope({ banks: 7 }),
    'halvix-library-v2': envelope({ tracks: [] }, 1),
    'halvix-layout-v2': envelope({ leftWidth: 120 }),
    'halvix-scenes-v2': '"a text"',
    'halvix-cues-v2': 'null',
    'halvix-playlists-v2': envelope('not an object'),
  };
  try {
    seedState(profile.dataDir, entries);
    await runWith(profile, async (app) => {
      assert.equal(await app.run(() => document.querySelector('#root').childElementCount > 0), true);
      assert.equal(await leftWidth(app), 120);
      await afterDefaultScene(app);
    });
    const stored = storedEntries(profile.dataDir);
    assert.deepEqual(withoutImport(stored), withoutImport(entries));
    // The import's changes replaced the two values it touched: the damaged settings by the defaults with its
    // mark, the scenes that were no object by the default scene.
    const settings = JSON.parse(stored['halvix-settings-v2']);
    assert.deepEqual([settings.version, settings.state.masterVolume], [0, 0.85]);
    const { scenes, activeSceneId } = JSON.parse(stored['halvix-scenes-v2']).state;
    assert.deepEqual(
      scenes.map((scene) => scene.id),
      [activeSceneId],
    );
  } finally {
    removeProfile(profile);
  }
});
