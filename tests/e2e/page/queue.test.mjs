// The queue and playlists panel in Chromium, outside the shell: pointer drags that reorder rows, library
// rows dragged onto the panel, and a file drop the panel does not take.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { closeAll } from '../harness/browser.mjs';
import { appBrowser, envelope, openApp, returning } from './app-site.mjs';

let browser;
let page;
before(async () => {
  browser = await appBrowser({ viewport: { width: 1280, height: 800 } });
  page = browser.page;
});
after(closeAll);

const track = (id, title) => ({
  id,
  title,
  artist: 'Band',
  album: '',
  durationSec: 60,
  url: `blob:${id}`,
  source: 'imported',
  addedAt: 0,
});
const TRACKS = [
  track('fs-1-0-a', 'Alpha'),
  track('fs-1-1-b', 'Beta'),
  track('fs-1-2-c', 'Gamma'),
  track('fs-1-3-d', 'Delta'),
];
const [A, B, C, D] = TRACKS.map((t) => t.id);
const item = (id, trackId) => ({ id, trackId, addedAt: 0 });

async function open(playlists = {}) {
  await openApp(browser, '', {
    ...returning(),
    'halvix-library-v2': envelope({ tracks: TRACKS }),
    'halvix-playlists-v2': envelope({
      playlists: [],
      activePlaylistId: null,
      panelMode: 'queue',
      queue: [],
      queueIndex: -1,
      ...playlists,
    }),
  });
  await page.waitForSelector('[data-splash="finished"]', { state: 'attached' });
  await page.waitForSelector('[data-queue-panel]');
}

const stored = () =>
  page.evaluate(() => JSON.parse(localStorage.getItem('halvix-playlists-v2') ?? 'null')?.state);
const waitStored = (check) =>
  page.waitForFunction((source) => {
    const s = JSON.parse(localStorage.getItem('halvix-playlists-v2') ?? 'null')?.state;
    return !!s && new Function('s', `return ${source}`)(s);
  }, check);
const rowTitles = () =>
  page.$$eval('[data-row-id] [data-row-title] .font-medium', (els) => els.map((e) => e.textContent));

/** Presses on the title of row `from`, moves in steps over row `to` and releases there. */
async function dragRow(from, to) {
  const rows = page.locator('[data-row-id] [data-row-title]');
  const a = await rows.nth(from).boundingBox();
  const b = await rows.nth(to).boundingBox();
  await page.mouse.move(a.x + 20, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(a.x + 20, a.y + a.height / 2 + (to > from ? 6 : -6), { steps: 3 });
  await page.mouse.move(b.x + 20, b.y + b.height / 2 + (to > from ? 4 : -4), { steps: 12 });
  await page.mouse.up();
}

test('a pointer drag reorders the queue, one track queued twice, and a click still plays', async () => {
  await open({ queue: [A, B, C, A], queueIndex: 1 });
  assert.deepEqual(await rowTitles(), ['Alpha', 'Beta', 'Gamma', 'Alpha']);
  await dragRow(3, 1);
  await waitStored(`s.queue.join() === ${JSON.stringify([A, A, B, C].join())}`);
  const s = await stored();
  // The current item follows its track.
  assert.equal(s.queueIndex, 2);
  assert.deepEqual(await rowTitles(), ['Alpha', 'Alpha', 'Beta', 'Gamma']);
  await page.locator('[data-row-id] [data-row-title]').nth(3).click();
  await waitStored('s.queueIndex === 3');
  assert.deepEqual((await stored()).queue, [A, A, B, C]);
});

test('a drag in the filtered playlist moves the entry within the whole playlist', async () => {
  const items = [item('i1', A), item('i2', B), item('i3', C), item('i4', D)];
  await open({
    panelMode: 'playlist',
    playlists: [{ id: 'p', name: 'Set', color: '#3B82F6', folderId: null, items, createdAt: 0 }],
  });
  await page.fill('[placeholder="Search playlist…"]', 'TA');
  assert.deepEqual(await rowTitles(), ['Beta', 'Delta']);
  await dragRow(1, 0);
  await waitStored(`s.playlists[0].items.map((i) => i.id).join() === 'i1,i4,i2,i3'`);
  assert.deepEqual(await rowTitles(), ['Delta', 'Beta']);
});

async function dragLibraryRow(trackId) {
  await page.locator(`[data-track-id="${trackId}"]`).dragTo(page.locator('[data-queue-drop]'));
}

test('library rows dragged onto the queue, the shown playlist and the empty playlist list', async () => {
  await open();
  await page.click('[data-nav="library"]');
  await page.waitForSelector(`[data-track-id="${A}"]`);
  await dragLibraryRow(B);
  await dragLibraryRow(A);
  await waitStored(`s.queue.join() === ${JSON.stringify([B, A].join())}`);
  assert.equal((await stored()).queueIndex, 0);
  assert.deepEqual(await rowTitles(), ['Beta', 'Alpha']);

  await page.getByRole('button', { name: 'Playlists', exact: true }).click();
  await page.getByText('Drop tracks here to create a playlist').waitFor();
  await dragLibraryRow(C);
  await waitStored('s.playlists.length === 1 && s.playlists[0].items.length === 1');
  await dragLibraryRow(D);
  await waitStored('s.playlists[0].items.length === 2');
  const s = await stored();
  assert.deepEqual(
    s.playlists.map((p) => [p.name, p.items.map((i) => i.trackId)]),
    [['New Playlist', [C, D]]],
  );
  assert.equal(s.activePlaylistId, s.playlists[0].id);
  assert.deepEqual(await rowTitles(), ['Gamma', 'Delta']);
});

test('a file dropped on the panel is not taken', async () => {
  await open({ queue: [A] });
  const taken = await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(8)], 'x.mp3', { type: 'audio/mpeg' }));
    const zone = document.querySelector('[data-queue-drop]');
    const over = new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true });
    zone.dispatchEvent(over);
    const drop = new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true });
    zone.dispatchEvent(drop);
    return over.defaultPrevented || drop.defaultPrevented;
  });
  assert.equal(taken, false);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.deepEqual(await rowTitles(), ['Alpha']);
  assert.deepEqual(browser.errors, []);
});
