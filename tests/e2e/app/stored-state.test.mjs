// Stored state across real restarts of the program: what the stores write reaches the program's own
// database, survives Ctrl+Q and SIGTERM, a large library comes back whole, and an earlier version's
// local-storage values are taken over once.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { freshProfile, startDesktop, waitFor } from '../harness/native.mjs';
import { hostHas, removeProfile, seedWebviewStorage, startWithStores } from './state-fixtures.mjs';

let desktop;
before(async () => {
  desktop = await startDesktop({ windowManager: true });
});
after(async () => {
  await desktop?.stop();
});

const start = (profile) => startWithStores(desktop, profile);

// A pad shows its label once it holds a sound.
const source = (name) => ({
  kind: 'user',
  name,
  dataUrl: `asset://localhost/${encodeURIComponent('/nowhere/' + name)}`,
  duration: 0,
  size: '1 KB',
  date: '',
  badge: 'audio',
});


const padLabels = (app) =>
  app.run(() => [...document.querySelectorAll('[data-pad-position]')].map((el) => el.textContent));

test('a changed setting and an edited pad are there again after Ctrl+Q and a new start', async () => {
  const profile = freshProfile();
  try {
    let app = await start(profile);
    await app.run((horn) => {
      const { useSettings, usePads } = window.__halvixStores;
      useSettings.getState().set('masterVolume', 0.33);
      usePads.getState().setPad(0, 0, { label: 'Stage Horn', source: horn });
    }, source('horn.wav'));
    // The page hands its values over at the next frame; Ctrl+Q is taken by the window at once.
    await hostHas(
      app,
      (e) => e['halvix-pads-v3']?.state.banks[0][0].label === 'Stage Horn' && e['halvix-settings-v2']?.state.masterVolume === 0.33,
      'the host to hold the changes',
    );
    await app.key('ctrl+q');
    assert.equal(await app.exitStatus(), 0);
    await app.quit();

    app = await start(profile);
    try {
      await waitFor(async () => (await padLabels(app)).some((t) => t.includes('Stage Horn')), {
        what: 'pad 1 showing its stored label',
      });
      assert.equal(await app.run(() => window.__halvixStores.useSettings.getState().masterVolume), 0.33);
    } finally {
      await app.quit();
    }
  } finally {
    removeProfile(profile);
  }
});

test('a SIGTERM right after a change keeps it', async () => {
  const profile = freshProfile();
  try {
    let app = await start(profile);
    await app.run(() => window.__halvixStores.usePads.getState().setBankMeta(0, { name: 'Ceremony' }));
    await hostHas(app, (e) => e['halvix-pads-v3']?.state.bankMeta?.[0]?.name === 'Ceremony', 'the host to hold it');
    process.kill(app.pid, 'SIGTERM');
    assert.equal(await app.exitStatus(), 0);
    await app.quit();

    app = await start(profile);
    try {
      assert.equal(await app.run(() => window.__halvixStores.usePads.getState().bankMeta[0]?.name), 'Ceremony');
    } finally {
      await app.quit();
    }
  } finally {
    removeProfile(profile);
  }
});

// The same 20,000 tracks, made in the page on both runs (about 7 MB stored).
const makeTracks = () =>
  Array.from({ length: 20000 }, (_, i) => ({
    id: `track-${i}`,
    title: `Track ${i} — ${'é🎵'.repeat(i % 3)}`,
    artist: `Artist ${i % 300}`,
    album: `Album ${i % 1500}`,
    durationSec: 120 + (i % 240) + 0.25,
    url: `/home/operator/Music/Artist ${i % 300}/Album ${i % 1500}/${i} "quoted".mp3`,
    coverArt: `asset://localhost/%2Fhome%2Foperator%2F.local%2Fshare%2Fcom.corvane.halvix%2Fcovers%2F${(i % 1500)
      .toString(16)
      .padStart(32, '0')}.jpg`,
    source: 'imported',
    color: '#3B82F6',
    addedAt: 1700000000000 + i,
    ...(i % 2 ? { bpm: 90 + (i % 60) } : {}),
  }));

test('a library of 20,000 tracks written through the store comes back whole after a restart', async () => {
  const profile = freshProfile();
  try {
    let app = await start(profile);
    await app.run((src) => {
      window.__halvixStores.useLibrary.setState({ tracks: (0, eval)(src)() });
    }, makeTracks.toString());
    await hostHas(app, (e) => e['halvix-library-v2']?.state.tracks.length === 20000, 'the host to hold the library');
    await app.key('ctrl+q');
    assert.equal(await app.exitStatus(), 0);
    await app.quit();

    app = await start(profile);
    try {
      const same = await app.run(
        (src) =>
          JSON.stringify(window.__halvixStores.useLibrary.getState().tracks) === JSON.stringify((0, eval)(src)()),
        makeTracks.toString(),
      );
      assert.equal(same, true, 'every track and field as written');
    } finally {
      await app.quit();
    }
  } finally {
    removeProfile(profile);
  }
});

test("an earlier version's local-storage values are taken over at the first start, and only then", async () => {
  const profile = freshProfile();
  const pads = (label) =>
    JSON.stringify({ state: { banks: [[{ id: 0, label, source: source('fanfare.wav') }]], bankMeta: {}, activeBank: 0 }, version: 0 });
  try {
    seedWebviewStorage(profile.dataDir, {
      'halvix-pads-v3': pads('Old Fanfare'),
      'halvix-settings-v2': JSON.stringify({ state: { hasSeenWelcome: true, masterVolume: 0.4 }, version: 0 }),
      'halvix-cleaned-v2': 'true',
      'other-site-key': 'x',
    });
    let app = await start(profile);
    await waitFor(async () => (await padLabels(app)).some((t) => t.includes('Old Fanfare')), {
      what: 'the taken-over pad',
    });
    assert.equal(await app.run(() => window.__halvixStores.useSettings.getState().masterVolume), 0.4);
    await app.key('ctrl+q');
    assert.equal(await app.exitStatus(), 0);
    await app.quit();

    // Local storage is not read again: a value found there later is not taken.
    seedWebviewStorage(profile.dataDir, { 'halvix-pads-v3': pads('Later Value') });
    app = await start(profile);
    try {
      await waitFor(async () => (await padLabels(app)).some((t) => t.includes('Old Fanfare')), {
        what: 'the stored pad',
      });
    } finally {
      await app.quit();
    }
  } finally {
    removeProfile(profile);
  }
});
