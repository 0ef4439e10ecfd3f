// Files dragged from another program onto the window reach the page as ordinary drag-and-drop events
// whose dataTransfer holds the real files; other drags still go to WebKit's own drag and drop.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, statSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor, sleep, startApp, stopApp } from '../harness/native.mjs';
import { enterWorkspace, screenPoint, dropFiles, drag } from './desktop-fixtures.mjs';
import { soxSine } from './pad-fixtures.mjs';

let desktop;
let app;
let dir;
const files = {};
before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'halvix-drop-'));
  files.wav = join(dir, 'Kick & Snare #1.wav');
  soxSine(files.wav, 1.5, 440);
  files.text = join(dir, 'set list.txt');
  writeFileSync(files.text, 'Intro — fanfare\nWalk-on\n');
  files.other = join(dir, 'not dropped.txt');
  writeFileSync(files.other, 'private');
  files.folder = join(dir, 'samples');
  mkdirSync(files.folder);

  ({ desktop, app } = await startApp({ desktop: { windowManager: true } }));
  await enterWorkspace(app);
  // Two test areas over the page: one that takes drops, one without any drag handler.
  await app.run(() => {
    const area = (id, left) => {
      const el = document.createElement('div');
      el.id = id;
      el.style.cssText = `position:fixed;left:${left}px;top:120px;width:360px;height:260px;z-index:2147483647;background:#345;`;
      document.body.appendChild(el);
      return el;
    };
    const hex = async (file) =>
      [...new Uint8Array(await crypto.subtle.digest('SHA-256', await file.arrayBuffer()))]
        .map((b) => b.toString(16).padStart(2, '0'))
        .join('');
    window.__drag = { events: [], drops: [], inside: 0 };
    // Every element a drag enters it leaves again, unless the drag ends in a drop there.
    window.addEventListener('dragenter', () => window.__drag.inside++, true);
    window.addEventListener('dragleave', () => window.__drag.inside--, true);
    for (const el of [area('drop-zone', 80), area('bare-zone', 520)])
      for (const type of ['dragenter', 'dragover', 'dragleave', 'drop'])
        el.addEventListener(type, (e) => {
          const dt = e.dataTransfer;
          const entry = {
            on: el.id,
            type,
            trusted: e.isTrusted,
            types: [...(dt?.types ?? [])],
            files: dt?.files.length ?? 0,
          };
          const last = window.__drag.events.at(-1);
          if (JSON.stringify(last) !== JSON.stringify(entry)) window.__drag.events.push(entry);
        });
    const own = area('drag-me', 80);
    Object.assign(own.style, { top: '440px', width: '120px', height: '60px' });
    own.draggable = true;
    own.addEventListener('dragstart', (e) => e.dataTransfer.setData('text/plain', 'a row of the page'));
    const zone = document.getElementById('drop-zone');
    zone.addEventListener('dragover', (e) => {
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    });
    zone.addEventListener('drop', (e) => {
      e.preventDefault();
      const dt = e.dataTransfer;
      const text = { plain: dt.getData('text/plain'), uris: dt.getData('text/uri-list') };
      const list = [...dt.files];
      window.__drag.drops.push(
        Promise.all(
          list.map(async (f) => ({
            name: f.name,
            size: f.size,
            type: f.type,
            modified: f.lastModified,
            sha: await hex(f),
          })),
        ).then((got) => ({ trusted: e.isTrusted, files: got, text })),
      );
    });
  });
});
after(async () => {
  await stopApp({ desktop, app });
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const reset = () => app.run(() => void Object.assign(window.__drag, { events: [], drops: [], inside: 0 }));
const state = () =>
  app.run(async () => ({ events: window.__drag.events, drops: await Promise.all(window.__drag.drops) }));
const inside = () => app.run(() => window.__drag.inside);
const dropOn = async (selector, items, options) =>
  dropFiles(desktop, items, await screenPoint(desktop, app, selector), options);
const described = (path, type) => ({
  name: path.split('/').pop(),
  size: statSync(path).size,
  type,
  sha: createHash('sha256').update(readFileSync(path)).digest('hex'),
});
const withoutTimes = (list) => list.map(({ modified: _, ...rest }) => rest);

test('a dropped file arrives as dragenter, dragover and drop carrying the file itself', async () => {
  await reset();
  assert.equal(await dropOn('#drop-zone', [files.wav]), 'drag-end');
  const { events, drops } = await waitFor(async () => ((await state()).drops.length ? state() : null), {
    what: 'the drop in the page',
  });
  assert.equal(drops.length, 1);
  assert.deepEqual(withoutTimes(drops[0].files), [described(files.wav, 'audio/wav')]);
  assert.ok(
    Math.abs(drops[0].files[0].modified - statSync(files.wav).mtimeMs) < 1000,
    'lastModified is the file time',
  );

  const zone = events.filter((e) => e.on === 'drop-zone');
  assert.ok(
    zone.every((e) => !e.trusted),
    'WebKit ran no drag of its own: ' + JSON.stringify(zone),
  );
  assert.equal(zone[0].type, 'dragenter');
  // Until the drop the page knows that files come, not what they hold; the drop has them.
  const [last, ...before] = [zone.at(-1), ...zone.slice(0, -1)];
  assert.deepEqual(last, { on: 'drop-zone', type: 'drop', trusted: false, types: ['Files'], files: 1 });
  assert.ok(
    before.some((e) => e.type === 'dragover') &&
      before.every((e) => e.files === 0 && e.types.includes('Files')),
    JSON.stringify(zone),
  );
});

test('several files come in one drop, in order; folders are left out; only they become readable', async () => {
  await reset();
  assert.equal(await dropOn('#drop-zone', [files.wav, files.folder, files.text]), 'drag-end');
  const { drops } = await waitFor(async () => ((await state()).drops.length ? state() : null), {
    what: 'the drop in the page',
  });
  assert.deepEqual(withoutTimes(drops[0].files), [
    described(files.wav, 'audio/wav'),
    described(files.text, 'text/plain'),
  ]);

  const status = (path) =>
    app.run(
      (url) =>
        fetch(url).then(
          (r) => r.status,
          () => 'refused',
        ),
      `asset://localhost/${encodeURIComponent(path)}`,
    );
  assert.equal(await status(files.text), 200);
  assert.notEqual(await status(files.other), 200, 'a file beside the dropped ones stays out of reach');
});

/** The events `zone` has seen, once the last of them is a dragleave. */
const eventsUntilLeft = (zone) =>
  waitFor(
    async () => {
      const list = (await state()).events.filter((e) => e.on === zone);
      return list.at(-1)?.type === 'dragleave' ? list : null;
    },
    { what: 'the drag to leave the area' },
  );

test('a drop on a part of the page that takes no drops leaves the page where it is', async () => {
  await reset();
  const href = await app.run(() => location.href);
  await dropOn('#bare-zone', [files.wav]);
  const bare = await eventsUntilLeft('bare-zone');
  assert.deepEqual([...new Set(bare.map((e) => e.type))], ['dragenter', 'dragover', 'dragleave']);
  await sleep(500);
  assert.equal((await state()).drops.length, 0);
  assert.equal(await inside(), 0, 'the drag has left every element it entered');
  assert.equal(await app.run(() => location.href), href);
  assert.equal(await app.run(() => !!document.getElementById('bare-zone')), true);
});

test('files dragged over the page and taken away again end with a dragleave and no drop', async () => {
  await reset();
  assert.match(await dropOn('#drop-zone', [files.wav], { away: true }), /^drag-cancel/);
  const zone = await eventsUntilLeft('drop-zone');
  assert.deepEqual([...new Set(zone.map((e) => e.type))], ['dragenter', 'dragover', 'dragleave']);
  await sleep(500);
  assert.equal((await state()).drops.length, 0);
  assert.equal(await inside(), 0, 'the drag has left every element it entered');
});

test('a drag of web addresses only, without files, drops nothing and leaves the page alone', async () => {
  await reset();
  const href = await app.run(() => location.href);
  await dropOn('#drop-zone', ['https://example.com/a.wav']);
  await sleep(800);
  assert.deepEqual(await state(), { events: [], drops: [] });
  assert.equal(await app.run(() => location.href), href);
});

test("text, links and the page's own drags still go through WebKit", async () => {
  const fromOutside = (options) => async () =>
    assert.equal(await dropOn('#drop-zone', [], options), 'drag-end');
  const fromThePage = async () => {
    const from = await screenPoint(desktop, app, '#drag-me');
    const to = await screenPoint(desktop, app, '#drop-zone');
    await drag(desktop, from, to.x - from.x, to.y - from.y, 20);
  };
  const cases = [
    { what: 'text', run: fromOutside({ text: 'Walk-on music' }), plain: 'Walk-on music', uris: '' },
    {
      what: 'a browser link',
      run: fromOutside({ link: 'https://example.com/cue' }),
      plain: 'https://example.com/cue',
      uris: 'https://example.com/cue',
    },
    { what: 'a drag within the page', run: fromThePage, plain: 'a row of the page', uris: '' },
  ];
  for (const c of cases) {
    await reset();
    await c.run();
    const { events, drops } = await waitFor(async () => ((await state()).drops.length ? state() : null), {
      what: 'the drop of ' + c.what,
    });
    assert.equal(drops[0].trusted, true, c.what);
    assert.deepEqual(drops[0].text, { plain: c.plain, uris: c.uris }, c.what);
    assert.deepEqual(drops[0].files, [], c.what);
    assert.ok(
      events.every((e) => e.trusted),
      `${c.what}: no relayed events: ${JSON.stringify(events)}`,
    );
  }
});
