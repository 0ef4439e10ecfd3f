// The command bridge and the close hand-off, through the page's window.__HALVIX_SHELL__.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep, waitFor, startApp, stopApp } from '../harness/native.mjs';

let desktop;
let app;
let files;
before(async () => {
  ({ desktop, app } = await startApp());
  files = mkdtempSync(join(tmpdir(), 'halvix-bridge-'));
});
after(async () => {
  await stopApp({ desktop, app });
  rmSync(files, { recursive: true, force: true });
});

const invoke = (name, args) =>
  app.run((n, a) => window.__HALVIX_SHELL__.invoke(n, a), name, args);

test('read_audio_file answers the file as a Uint8Array of exactly its bytes', async () => {
  const three = join(files, 'three.bin');
  const empty = join(files, 'empty.bin');
  writeFileSync(three, Uint8Array.from([0, 255, 7]));
  writeFileSync(empty, '');
  const shape = await app.run(async (path) => {
    const v = await window.__HALVIX_SHELL__.invoke('read_audio_file', { path });
    return { isU8: v instanceof Uint8Array, length: v.length, offset: v.byteOffset, buffer: v.buffer.byteLength, bytes: Array.from(v) };
  }, three);
  assert.deepEqual(shape, { isU8: true, length: 3, offset: 0, buffer: 3, bytes: [0, 255, 7] });
  const none = await invoke('read_audio_file', { path: empty });
  assert.equal(none.length, 0);
});

test('failures reject with plain strings', async () => {
  const rows = [
    ['read_audio_file', { path: join(files, 'missing.wav') }, / \(os error 2\)$/],
    ['FORCE_EXIT', {}, /^Command FORCE_EXIT not found$/],
    ['read_audio_file', {}, /^invalid args `path` for command `read_audio_file`: command read_audio_file missing required key path$/],
    ['plugin:window|maximize', { label: 'main' }, /maximize/],
  ];
  for (const [name, args, pattern] of rows) {
    const reason = await app.run(
      (n, a) => window.__HALVIX_SHELL__.invoke(n, a).then(() => 'resolved', (e) => (typeof e === 'string' ? e : 'not a string: ' + e)),
      name,
      args,
    );
    assert.match(reason, pattern, name);
  }
});

test('every close request emits one event and leaves the window open', async () => {
  await app.run(() => {
    window.__closes = [];
    window.__HALVIX_SHELL__.listen('frontend-close-requested', (e) => window.__closes.push(e.payload));
  });
  for (let i = 0; i < 3; i++) {
    await app.key('ctrl+w');
    await sleep(150);
  }
  const closes = await waitFor(async () => {
    const c = await app.run(() => window.__closes);
    return c.length >= 3 && c;
  }, { what: 'three close events' });
  await sleep(300);
  assert.deepEqual(await app.run(() => window.__closes), [null, null, null]);
  assert.equal(closes.length, 3);
  assert.ok(app.running(), 'the window stays open');
});

test('force_exit ends the program with status 0 and never settles', async () => {
  await app.fire(() => {
    setTimeout(() => window.__HALVIX_SHELL__.invoke('force_exit', { any: 'thing' }), 0);
  });
  assert.equal(await app.exitStatus(), 0);
});
