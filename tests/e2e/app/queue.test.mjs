// The queue and playlists in the real program: tracks imported through "Folder" are dragged with the
// pointer, through the X server, from the library into the queue and into a new playlist; after a restart
// on the same profile both hold them in order, with their titles, and no row shows as playing; a queue
// row's play button then plays its track, heard on the null sink.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freshProfile, launchApp, startDesktop, waitFor } from '../harness/native.mjs';
import { clickAt, drag, enterWorkspace, screenPoint } from './desktop-fixtures.mjs';
import { writeMusicFolder } from './library-fixtures.mjs';
import { listenUntil, startRecorder } from './sound-fixtures.mjs';
import { hostHas, storesReady } from './state-fixtures.mjs';

let desktop;
let dir;
let recorder;
before(async () => {
  desktop = await startDesktop({ windowManager: true });
  recorder = await startRecorder(desktop.env);
  dir = mkdtempSync(join(tmpdir(), 'halvix-queue-'));
});
after(async () => {
  recorder?.stop();
  await desktop?.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const clickButton = (app, label) =>
  app.run(
    (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text).click(),
    label,
  );

/** The titles of the panel's rows, top to bottom, and how many count as playing. */
const panelRows = (app) =>
  app.run(() => ({
    titles: [...document.querySelectorAll('[data-row-id] [data-row-title] .font-medium')].map(
      (e) => e.textContent,
    ),
    playing: document.querySelectorAll('[data-row-id][data-playing]').length,
  }));

const playlistsState = (app) =>
  app.run(() => {
    const { queue, queueIndex, isPlaying, playlists, panelMode } =
      window.__halvixStores.usePlaylists.getState();
    return {
      queue,
      queueIndex,
      isPlaying,
      panelMode,
      playlists: playlists.map((p) => [p.name, p.items.map((i) => i.trackId)]),
    };
  });

/** Drags the library row of track `id` onto the panel's list with the pointer, until `seen` holds. */
async function dragToPanel(app, id, seen, what) {
  for (let attempt = 1; ; attempt++) {
    const from = await screenPoint(desktop, app, `[data-track-id="${id}"]`);
    const to = await screenPoint(desktop, app, '[data-queue-drop]');
    await drag(desktop, from, to.x - from.x, to.y - from.y, 15);
    try {
      return await waitFor(seen, { what, timeout: 5000 });
    } catch (e) {
      // A drag whose first moves reach a busy page late starts no drag at all; that is the harness.
      if (attempt === 3) throw e;
    }
  }
}

test('tracks dragged into the queue and a playlist are there, in order, after a restart', async () => {
  const folder = writeMusicFolder(dir);
  const profile = freshProfile();
  try {
    const app = await launchApp(desktop, {
      profile,
      env: { SHELL_TEST_DIALOG_ANSWER: JSON.stringify(folder.root) },
    });
    let ids;
    try {
      await app.ready(30000);
      await storesReady(app);
      await enterWorkspace(app);
      await app.run(() => document.querySelector('[data-nav="library"]').click());
      await clickButton(app, 'Folder');
      const tracks = await waitFor(
        async () => {
          const list = await app.run(() =>
            window.__halvixStores.useLibrary.getState().tracks.map(({ id, title }) => ({ id, title })),
          );
          return list.length === folder.tracks.length && list;
        },
        { what: 'the folder in the library', timeout: 30000 },
      );
      ids = Object.fromEntries(tracks.map((t) => [t.title, t.id]));
      const { 'Sunrise Café': sunrise, 'Neon Avenue': neon, Dew: dew } = ids;

      const queued = (n) => async () => (await playlistsState(app)).queue.length === n;
      await dragToPanel(app, sunrise, queued(1), 'Sunrise Café in the queue');
      await dragToPanel(app, neon, queued(2), 'Neon Avenue in the queue');
      await clickButton(app, 'Playlists');
      const listed = (n) => async () => (await playlistsState(app)).playlists[0]?.[1].length === n;
      await dragToPanel(app, dew, listed(1), 'Dew in a new playlist');
      await dragToPanel(app, neon, listed(2), 'Neon Avenue in the playlist');

      const state = await playlistsState(app);
      assert.deepEqual(state.queue, [sunrise, neon]);
      assert.equal(state.queueIndex, 0);
      assert.deepEqual(state.playlists, [['New Playlist', [dew, neon]]]);
      // As the deck would report while it plays the first queue item.
      await app.run(() => window.__halvixStores.usePlaylists.getState().setIsPlaying(true));
      await clickButton(app, 'Queue');
      assert.equal((await panelRows(app)).playing, 1);
      await hostHas(
        app,
        (e) =>
          e['halvix-playlists-v2']?.state.isPlaying === true &&
          e['halvix-library-v2']?.state.tracks.length === 5,
        'the host to hold the queue and the playlist',
      );
      await app.key('ctrl+q');
      assert.equal(await app.exitStatus(), 0);
    } finally {
      await app.quit();
    }

    const again = await launchApp(desktop, { profile });
    try {
      await again.ready(30000);
      await storesReady(again);
      const state = await playlistsState(again);
      assert.deepEqual(state.queue, [ids['Sunrise Café'], ids['Neon Avenue']]);
      assert.deepEqual(state.playlists, [['New Playlist', [ids.Dew, ids['Neon Avenue']]]]);
      assert.equal(state.isPlaying, false);
      assert.deepEqual(await panelRows(again), { titles: ['Sunrise Café', 'Neon Avenue'], playing: 0 });
      await clickButton(again, 'Playlists');
      assert.deepEqual(await panelRows(again), { titles: ['Dew', 'Neon Avenue'], playing: 0 });

      await clickButton(again, 'Queue');
      await enterWorkspace(again);
      await clickAt(desktop, await screenPoint(desktop, again, '[data-row-id] [aria-label="Play"]'));
      // The tone at half scale (RMS 0.35) through the deck and the buses.
      const heard = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
      assert.ok(heard > 0.1, `Sunrise Café heard: RMS ${heard}`);
      const played = await again.run(() => ({
        queueIndex: window.__halvixStores.usePlaylists.getState().queueIndex,
        selected: window.__halvixStores.useLibrary.getState().selectedId,
      }));
      assert.deepEqual(played, { queueIndex: 0, selected: ids['Sunrise Café'] });
    } finally {
      await again.quit();
    }
  } finally {
    rmSync(profile.home, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
  }
});
