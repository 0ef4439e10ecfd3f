// The interface stores in the real program's webview: the one-time reset at the first start, and stored
// values that are damaged or foreign leaving the page starting with every other value kept.
//
// WebKit gives a view driven by WebDriver an ephemeral website data store, so local storage does not
// outlive the program under this harness; the page's own reload stands in for a restart here.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor, startApp, stopApp } from '../harness/native.mjs';

let desktop;
let app;
before(async () => {
  ({ desktop, app } = await startApp());
});
after(async () => {
  await stopApp({ desktop, app });
});

const storage = () => app.run(() => Object.fromEntries(Object.entries(window.localStorage)));

/** Loads the page again over the given storage, as a start of the program would find it. */
async function restartWith(entries, { keepMarker = true } = {}) {
  await app.run(
    (values, keep) => {
      window.localStorage.clear();
      if (keep) window.localStorage.setItem('halvix-cleaned-v2', 'true');
      for (const [key, value] of Object.entries(values)) window.localStorage.setItem(key, value);
      window.__halvixOldPage = true;
      setTimeout(() => window.location.reload(), 0);
      return true;
    },
    entries,
    keepMarker,
  );
  await waitFor(() => app.run(() => !window.__halvixOldPage), { what: 'the page to load again' });
  await app.ready();
}

const envelope = (state, version = 0) => JSON.stringify({ state, version });

/**
 * Waits until the start's import of the embedded default scene has stored its mark, the last write a start
 * makes by itself, and answers the storage then.
 */
const afterDefaultScene = () =>
  waitFor(
    async () => {
      const stored = await storage();
      const settings = stored['halvix-settings-v2'];
      return settings && JSON.parse(settings).state?.hasLoadedDefaultScene === true && stored;
    },
    { what: 'the default scene to be imported', timeout: 60000 },
  );

const withoutImport = ({ 'halvix-settings-v2': _settings, 'halvix-scenes-v2': _scenes, ...rest }) => rest;

test('the first start clears old values once and writes the marker', async () => {
  await restartWith(
    { 'halvix-settings-v1': 'old', 'halvix-layout-v2': envelope({ leftWidth: 120 }) },
    { keepMarker: false },
  );
  assert.deepEqual(withoutImport(await afterDefaultScene()), { 'halvix-cleaned-v2': 'true' });

  await restartWith({ 'halvix-settings-v1': 'old' });
  assert.deepEqual(withoutImport(await afterDefaultScene()), {
    'halvix-cleaned-v2': 'true',
    'halvix-settings-v1': 'old',
  });
});

test('damaged or foreign stored values do not stop the page, and a start rewrites none of them', async () => {
  const entries = {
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
  await restartWith(entries);

  assert.equal(await app.run(() => document.querySelector('#root').childElementCount > 0), true);
  const stored = await afterDefaultScene();
  assert.deepEqual(withoutImport(stored), { 'halvix-cleaned-v2': 'true', ...withoutImport(entries) });
  // The import's changes replaced the two values it touched: the damaged settings by the defaults with its
  // mark, the scenes that were no object by the default scene.
  const settings = JSON.parse(stored['halvix-settings-v2']);
  assert.deepEqual([settings.version, settings.state.masterVolume], [0, 0.85]);
  const { scenes, activeSceneId } = JSON.parse(stored['halvix-scenes-v2']).state;
  assert.deepEqual(
    scenes.map((scene) => scene.id),
    [activeSceneId],
  );
});
