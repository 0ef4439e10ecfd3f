// The music library in the real program: a folder picked in the "Folder" dialog, a tagged MP3 dropped from
// another program, and the same library after a restart on the same profile.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, startDesktop, stopApp, waitFor } from '../harness/native.mjs';
import { dropFiles, enterWorkspace, screenPoint } from './desktop-fixtures.mjs';
import { coverPng, taggedMp3, toneWav, writeMusicFolder } from './library-fixtures.mjs';
import { storedState } from './undriven.mjs';

const LIBRARY = 'halvix-library-v2';

let desktop;
let app;
let dir;
let folder;
let dropped;
before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'halvix-library-'));
  folder = writeMusicFolder(dir);
  dropped = {
    path: join(dir, 'dropped.mp3'),
    title: 'Curtain Call',
    artist: 'The Ushers',
    album: 'Encore',
    cover: coverPng([30, 160, 90], 24),
  };
  writeFileSync(dropped.path, taggedMp3(1.5, { ...dropped, picture: dropped.cover }));
  desktop = await startDesktop({ windowManager: true });
  app = await launchApp(desktop, { env: { SHELL_TEST_DIALOG_ANSWER: JSON.stringify(folder.root) } });
  await app.ready();
});
after(async () => {
  await stopApp({ desktop, app });
  if (dir) rmSync(dir, { recursive: true, force: true });
});

async function openLibrary() {
  await enterWorkspace(app);
  await app.run(() => document.querySelector('[data-nav="library"]').click());
  await waitFor(() => app.run(() => !!document.querySelector('[data-view="library"]')), { what: 'the library' });
}

/**
 * The rows the table shows once there are `count`, each with its texts and how its artwork is drawn:
 * "picture" only once the picture has loaded and has pixels.
 */
const rowsOnceThere = (count) =>
  waitFor(
    () =>
      app.run((n) => {
        const rows = [...document.querySelectorAll('[data-view="library"] [role="row"]')];
        if (rows.length !== n) return null;
        const shown = rows.map((row) => {
          const img = row.querySelector('img[data-artwork="picture"]');
          const cells = [...row.children].map((c) => c.textContent.trim());
          return {
            id: row.dataset.trackId,
            title: cells[1],
            artist: cells[2],
            artwork: img
              ? img.complete && img.naturalWidth > 0
                ? `picture ${img.naturalWidth}`
                : 'loading'
              : row.querySelector('[data-artwork="placeholder"]')
                ? 'placeholder'
                : 'none',
          };
        });
        return shown.some((r) => r.artwork === 'loading') ? null : shown;
      }, count),
    { what: `${count} rows with their artwork drawn`, timeout: 30000 },
  );

const storedTracks = () => storedState(app.profile.dataDir, LIBRARY)?.tracks ?? [];
const storedOnceThere = (count, timeout = 10000) =>
  waitFor(() => storedTracks().length === count && storedTracks(), { what: `${count} stored tracks`, timeout });

const near = (a, b, what) => assert.ok(Math.abs(a - b) < 0.1, `${what}: ${a} s, not about ${b} s`);

let afterFolder;
test('"Folder" adds every audio file of the picked folder, with its tags and its picture drawn', async () => {
  await openLibrary();
  await app.run(() =>
    [...document.querySelectorAll('[data-view="library"] button')].find((b) => b.textContent.trim() === 'Folder').click(),
  );
  const rows = await rowsOnceThere(folder.tracks.length);
  const tracks = await storedOnceThere(folder.tracks.length);
  assert.deepEqual(
    rows.map((r) => r.id),
    tracks.map((t) => t.id),
  );
  // The scan walks in the file system's order; every file is there once, the text file is not.
  const byPath = new Map(tracks.map((t) => [t.url, t]));
  assert.deepEqual([...byPath.keys()].sort(), folder.tracks.map((t) => t.path).sort());
  for (const want of folder.tracks) {
    const track = byPath.get(want.path);
    const row = rows.find((r) => r.id === track.id);
    assert.deepEqual(
      [row.title, row.artist, track.album, track.source],
      [want.title, want.artist, want.album, 'imported'],
      want.name,
    );
    near(track.durationSec, want.seconds, want.name);
    if (want.cover) {
      assert.equal(row.artwork, 'picture 16', want.name);
      assert.match(track.coverArt, /^asset:\/\/localhost\//, want.name);
    } else {
      assert.equal(row.artwork, 'placeholder', want.name);
      assert.equal(track.coverArt, null, want.name);
    }
  }
  // Both albums' pictures, each drawn from its own file.
  const covers = new Set(tracks.filter((t) => t.coverArt).map((t) => t.coverArt));
  assert.equal(covers.size, 2);
  afterFolder = rows;
});

let afterDrop;
test('a tagged MP3 dropped from another program shows its tag title and its cover', async () => {
  assert.ok(afterFolder, 'the folder was imported');
  const zone = await screenPoint(desktop, app, '[data-view="library"] [data-drop-zone]');
  assert.equal(await dropFiles(desktop, [dropped.path], zone), 'drag-end');
  const rows = await rowsOnceThere(afterFolder.length + 1);
  const last = rows.at(-1);
  assert.deepEqual(
    rows.slice(0, -1).map((r) => r.id),
    afterFolder.map((r) => r.id),
  );
  assert.deepEqual([last.title, last.artist, last.artwork], [dropped.title, dropped.artist, 'picture 24']);

  const track = (await storedOnceThere(rows.length)).at(-1);
  assert.equal(track.album, dropped.album);
  assert.equal(track.source, 'user');
  near(track.durationSec, 1.5, 'the dropped file');
  // Both the audio and the picture were copied into the data folder and are referred to by address.
  assert.match(track.url, /^asset:\/\/localhost\/.*user_media/);
  assert.match(track.coverArt, /^asset:\/\/localhost\//);
  afterDrop = rows;
});

test('after a restart on the same profile the same tracks come back in order, with their covers', async () => {
  assert.ok(afterDrop, 'the drop was imported');
  const { profile } = app;
  await app.quit();
  app = await launchApp(desktop, { profile });
  await app.ready();
  await openLibrary();
  const rows = await rowsOnceThere(afterDrop.length);
  assert.deepEqual(rows, afterDrop);
});

test('a dropped file larger than one piece of the copy is copied whole, byte for byte', async () => {
  assert.ok(afterDrop, 'the drop was imported');
  // A minute of CD-quality sound: over 10 MB, so more than one piece.
  const path = join(dir, 'long take.wav');
  writeFileSync(path, toneWav(60));
  const before = storedTracks().length;
  const zone = await screenPoint(desktop, app, '[data-view="library"] [data-drop-zone]');
  assert.equal(await dropFiles(desktop, [path], zone), 'drag-end');
  // Copied in pieces, then stored: a loaded machine takes more than ten seconds over it.
  const track = (await storedOnceThere(before + 1, 30000)).at(-1);
  assert.equal(track.title, 'long take');
  near(track.durationSec, 60, 'the long file');
  assert.match(track.url, /^asset:\/\/localhost\//);
  const copy = decodeURIComponent(track.url.slice('asset://localhost/'.length));
  const sha = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');
  assert.equal(sha(copy), sha(path));
});
