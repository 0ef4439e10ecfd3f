// Stored state that survives what a show's machine meets: a damaged value kept byte for byte and named, a
// full disk shown while it lasts and nothing made before it lost, a database file that holds everything by
// itself after every clean end, and a change made together with Ctrl+Q kept.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { freshProfile, startDesktop, waitFor } from '../harness/native.mjs';
import { coverPng, taggedMp3 } from './library-fixtures.mjs';
import {
  hostHas,
  noticeTexts,
  noticeWith,
  removeProfile,
  seedState,
  seedStateBytes,
  startWithStores,
  storedEntries,
} from './state-fixtures.mjs';
import { stateDatabase } from './undriven.mjs';

let desktop;
before(async () => {
  desktop = await startDesktop({ windowManager: true });
});
after(async () => {
  await desktop?.stop();
});

const start = (profile) => startWithStores(desktop, profile);

const envelope = (state) => JSON.stringify({ state, version: 0 });
// A start that shows neither the welcome overlay nor the one-time reset.
const settled = {
  'halvix-cleaned-v2': 'true',
  'halvix-settings-v2': envelope({ hasSeenWelcome: true }),
};

const tracks = (n, tag = 'Track') =>
  Array.from({ length: n }, (_, i) => ({
    id: `t-${tag}-${i}`,
    title: `${tag} ${i} ${'x'.repeat(40)}`,
    artist: `Artist ${i % 20}`,
    album: `Album ${i % 30}`,
    durationSec: 180,
    url: `/music/${tag}/${i}.mp3`,
    coverArt: null,
    source: 'imported',
    addedAt: 1700000000000 + i,
  }));

const library = (app) => app.run(() => window.__halvixStores.useLibrary.getState().tracks.map((t) => t.id));

test('a damaged library value shows which store started empty, and the copy it names is byte for byte', async () => {
  const profile = freshProfile();
  try {
    seedState(profile.dataDir, settled);
    // 300 tracks, one byte of them damaged: the JSON no longer parses (and is no longer UTF-8).
    const bytes = Buffer.from(envelope({ tracks: tracks(300) }));
    bytes[bytes.indexOf('"title"', 5000) + 7] = 0xff;
    seedStateBytes(profile.dataDir, 'halvix-library-v2', bytes);

    const app = await start(profile);
    try {
      const notice = await noticeWith(app, 'The library could not be read and started empty');
      const file = notice.match(/kept as (\/\S+)\.$/m)?.[1];
      assert.ok(file, notice);
      assert.equal(dirname(file), dirname(stateDatabase(profile.dataDir)));
      assert.deepEqual(readFileSync(file), bytes);
      assert.deepEqual(await library(app), []);

      // The next change stores the library anew; the copy stays as it was.
      await app.run((t) => window.__halvixStores.useLibrary.getState().addTracks(t), tracks(2, 'New'));
      await waitFor(
        () =>
          JSON.parse(storedEntries(profile.dataDir)['halvix-library-v2'] ?? 'null')?.state.tracks.length ===
          2,
        {
          what: 'the new library stored',
        },
      );
      assert.deepEqual(readFileSync(file), bytes);
    } finally {
      await app.quit();
    }
  } finally {
    removeProfile(profile);
  }
});

test('a zero-length database is set aside, named, and a new one holds what is made next', async () => {
  const profile = freshProfile();
  try {
    mkdirSync(dirname(stateDatabase(profile.dataDir)), { recursive: true });
    writeFileSync(stateDatabase(profile.dataDir), '');
    const app = await start(profile);
    try {
      const notice = await noticeWith(app, 'The stored state could not be read');
      assert.match(notice, /The file was empty\./);
      const file = notice.match(/kept as (\/\S+)\.$/m)?.[1];
      assert.ok(file && existsSync(file) && readFileSync(file).length === 0, notice);
      await app.run(() => window.__halvixStores.useSettings.getState().set('masterVolume', 0.4));
      await waitFor(
        () => storedEntries(profile.dataDir)['halvix-settings-v2']?.includes('"masterVolume":0.4'),
        {
          what: 'the new database to hold the change',
        },
      );
    } finally {
      await app.quit();
    }
  } finally {
    removeProfile(profile);
  }
});

/** Fills the file system holding `dir` to the last byte. */
function fill(dir) {
  try {
    execFileSync('dd', ['if=/dev/zero', `of=${join(dir, 'filler')}`, 'bs=1M'], {
      stdio: 'ignore',
    });
  } catch {
    /* dd ends with "No space left on device" */
  }
}

test('a full data disk is shown while it lasts, and nothing made before it filled is lost', async (t) => {
  const profile = freshProfile();
  mkdirSync(profile.dataDir, { recursive: true });
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=24m', 'tmpfs', profile.dataDir]);
  } catch (e) {
    removeProfile(profile);
    t.skip(`a tmpfs cannot be mounted here: ${e.message}`);
    return;
  }
  const music = join(profile.home, 'cover.mp3');
  const picture = coverPng([10, 200, 90], 48);
  writeFileSync(music, taggedMp3(1, { title: 'Covered', picture }));
  let app;
  try {
    seedState(profile.dataDir, settled);
    app = await start(profile);
    await app.run((t) => window.__halvixStores.useLibrary.setState({ tracks: t }), tracks(50, 'Before'));
    await waitFor(() => storedEntries(profile.dataDir)['halvix-library-v2']?.includes('t-Before-49'), {
      what: 'the library stored before the disk fills',
    });

    fill(profile.dataDir);
    // Big enough that the database must grow.
    await app.run((t) => window.__halvixStores.useLibrary.getState().addTracks(t), tracks(8000, 'During'));
    const notice = await noticeWith(app, 'Changes are not being saved');
    assert.match(notice, /database or disk is full/);
    // A cover read meanwhile still gets its address; the picture waits for space.
    const cover = await app.run(
      async (path) =>
        (await window[Symbol.for('shell.bridge')].invoke('get_audio_metadata', { path })).cover_art,
      music,
    );
    const coverFile = decodeURIComponent(cover.replace('asset://localhost/', ''));
    assert.equal(existsSync(coverFile), false);

    // Space back: the notice goes, the waiting values and the picture are written.
    rmSync(join(profile.dataDir, 'filler'));
    await waitFor(
      async () => !(await noticeTexts(app)).some((n) => n.includes('Changes are not being saved')),
      {
        what: 'the notice to go',
        timeout: 20000,
      },
    );
    await waitFor(() => storedEntries(profile.dataDir)['halvix-library-v2']?.includes('t-During-7999'), {
      what: 'the library written once space is back',
    });
    await waitFor(() => existsSync(coverFile), {
      what: 'the cover written once space is back',
    });
    assert.deepEqual(readFileSync(coverFile), picture);

    // Full again, and Ctrl+Q while it is: the program still ends at once.
    fill(profile.dataDir);
    await app.run((t) => window.__halvixStores.useLibrary.getState().addTracks(t), tracks(8000, 'Lost'));
    await noticeWith(app, 'Changes are not being saved');
    await app.key('ctrl+q');
    assert.equal(await app.exitStatus(20000), 0);
    await app.quit();
    app = undefined;

    rmSync(join(profile.dataDir, 'filler'));
    app = await start(profile);
    const ids = await library(app);
    assert.ok(
      ids.includes('t-Before-0') && ids.includes('t-Before-49'),
      'what was made before the disk filled',
    );
    assert.ok(ids.includes('t-During-7999'), 'what was written once space came back');
    assert.deepEqual(
      (await noticeTexts(app)).filter((n) => n.includes('could not be read')),
      [],
      'no value was damaged',
    );
  } finally {
    await app?.quit();
    execFileSync('umount', ['-l', profile.dataDir]);
    removeProfile(profile);
  }
});

// Every clean end leaves halvix.db holding everything: a backup or a move of that one file loses nothing.
const ends = {
  'Ctrl+Q': (app) => app.key('ctrl+q'),
  SIGTERM: (app) => process.kill(app.pid, 'SIGTERM'),
  'the exit question': async (app) => {
    await app.key('ctrl+w');
    await waitFor(
      () =>
        app.run(() => [...document.querySelectorAll('button')].some((b) => b.textContent === 'Quit Halvix')),
      {
        what: 'the exit question',
      },
    );
    await app.fire(() =>
      [...document.querySelectorAll('button')].find((b) => b.textContent === 'Quit Halvix').click(),
    );
  },
};

test('after each clean end, halvix.db copied alone into a fresh profile starts with everything', async () => {
  for (const [road, end] of Object.entries(ends)) {
    const profile = freshProfile();
    const fresh = freshProfile();
    try {
      seedState(profile.dataDir, settled);
      let app = await start(profile);
      await app.run(
        (t, road) => {
          const { useLibrary, usePads, useSettings } = window.__halvixStores;
          useLibrary.setState({ tracks: t });
          usePads.getState().setBankMeta(0, { name: road });
          useSettings.getState().set('musicVolume', 0.27);
        },
        tracks(500, 'Kept'),
        road,
      );
      await hostHas(
        app,
        (e) => e['halvix-library-v2']?.state.tracks.length === 500,
        'the host to hold the library',
      );
      await end(app);
      assert.equal(await app.exitStatus(), 0, road);
      await app.quit();

      const alone = stateDatabase(fresh.dataDir);
      mkdirSync(dirname(alone), { recursive: true });
      copyFileSync(stateDatabase(profile.dataDir), alone);
      const copied = storedEntries(fresh.dataDir);
      assert.equal(JSON.parse(copied['halvix-library-v2']).state.tracks.length, 500, road);
      assert.equal(JSON.parse(copied['halvix-pads-v3']).state.bankMeta[0].name, road);
      if (road !== 'Ctrl+Q') continue;

      app = await start(fresh);
      try {
        assert.equal((await library(app)).length, 500);
        assert.equal(await app.run(() => window.__halvixStores.usePads.getState().bankMeta[0]?.name), road);
        assert.equal(await app.run(() => window.__halvixStores.useSettings.getState().musicVolume), 0.27);
        assert.deepEqual(await noticeTexts(app), []);
      } finally {
        await app.quit();
      }
    } finally {
      removeProfile(profile);
      removeProfile(fresh);
    }
  }
});

test('a music-volume key pressed together with Ctrl+Q is stored', async () => {
  const profile = freshProfile();
  try {
    seedState(profile.dataDir, {
      ...settled,
      'halvix-settings-v2': envelope({
        hasSeenWelcome: true,
        musicVolume: 0.5,
      }),
    });
    let app = await start(profile);
    await waitFor(() => app.run(() => !!document.querySelector('[data-splash="finished"]')), {
      what: 'the splash',
    });
    const wid = await app.windowId();
    await desktop.exec('xdotool', ['windowactivate', '--sync', wid]).catch(() => {});
    await desktop.exec('xdotool', ['windowfocus', '--sync', wid]).catch(() => {});
    // One X request stream, no pause: the key reaches the page a moment before the window takes Ctrl+Q.
    await desktop.exec('xdotool', ['key', '--clearmodifiers', '--delay', '0', 'bracketright', 'ctrl+q']);
    assert.equal(await app.exitStatus(), 0);
    await app.quit();

    const stored = JSON.parse(storedEntries(profile.dataDir)['halvix-settings-v2']).state.musicVolume;
    assert.ok(stored > 0.5, `the music volume stored as ${stored}`);
    app = await start(profile);
    try {
      assert.equal(await app.run(() => window.__halvixStores.useSettings.getState().musicVolume), stored);
    } finally {
      await app.quit();
    }
  } finally {
    removeProfile(profile);
  }
});
