// The interface stores in the real program: the one-time reset at the first start, and stored values that
// are damaged or foreign kept aside and named, the page starting with every other value kept.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { freshProfile, launchApp, startDesktop } from '../harness/native.mjs';
import { noticeWith, seedState, storedEntries, storesReady } from './state-fixtures.mjs';
import { stateDatabase } from './undriven.mjs';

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

test('damaged or foreign stored values do not stop the page; each is kept aside byte for byte and named', async () => {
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
  const sound = ['halvix-cleaned-v2', 'halvix-layout-v2'];
  try {
    seedState(profile.dataDir, entries);
    await runWith(profile, async (app) => {
      assert.equal(await app.run(() => document.querySelector('#root').childElementCount > 0), true);
      assert.equal(await leftWidth(app), 120);
      const notice = await noticeWith(app, '8 stored values could not be read');
      assert.match(notice, /The library could not be read and started empty/);
      assert.match(notice, /Part of the keyboard shortcuts could not be read/);
      await afterDefaultScene(app);
    });
    const folder = dirname(stateDatabase(profile.dataDir));
    const copies = readdirSync(folder).filter((name) => name.includes('.damaged-'));
    for (const [key, text] of Object.entries(entries)) {
      const copy = copies.find((name) => name.startsWith(`${key}.damaged-`));
      if (sound.includes(key)) assert.equal(copy, undefined, key);
      else assert.equal(readFileSync(join(folder, copy), 'utf8'), text, key);
    }
    // The sound values stay as they were; each damaged one now holds what its store started with.
    const stored = storedEntries(profile.dataDir);
    for (const key of sound) assert.equal(stored[key], entries[key], key);
    assert.equal(JSON.parse(stored['halvix-shortcuts-v2']).state.learnTarget, 'stop');
    assert.deepEqual(JSON.parse(stored['halvix-library-v2']), { state: { tracks: [] }, version: 0 });
    const settings = JSON.parse(stored['halvix-settings-v2']);
    assert.deepEqual([settings.version, settings.state.masterVolume], [0, 0.85]);
  } finally {
    removeProfile(profile);
  }
});
