// The allow-list, the file-system scope, asset URLs and dialog picks, on the real program.
//
// Dialogs: SHELL_TEST_DIALOG_ANSWER, set in the program's environment at start, makes every open/save
// dialog answer without a person: JSON null (cancel), a path, or a list of paths. The page cannot set it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdirSync, mkdtempSync, rmSync, existsSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, startApp, stopApp } from '../harness/native.mjs';

let desktop;
let app;
let outside;
before(async () => {
  ({ desktop, app } = await startApp());
  outside = mkdtempSync(join(tmpdir(), 'halvix-outside-'));
});
after(async () => {
  await stopApp({ desktop, app });
  rmSync(outside, { recursive: true, force: true });
});

const invoke = (target, name, args) => target.run((n, a) => window.__HALVIX_SHELL__.invoke(n, a), name, args);
const reason = (target, name, args) =>
  target.run(
    (n, a) =>
      window.__HALVIX_SHELL__.invoke(n, a).then(
        () => 'resolved',
        (e) => (typeof e === 'string' ? e : 'not a string: ' + e),
      ),
    name,
    args,
  );

// What a fetch() of the asset URL of `path` gets, optionally with a Range header.
const fetchAsset = (target, path, range) =>
  target.run(
    async (p, r) => {
      const res = await fetch(
        'asset://localhost/' + encodeURIComponent(p),
        r ? { headers: { Range: r } } : {},
      );
      const body = new Uint8Array(await res.arrayBuffer());
      return {
        status: res.status,
        type: res.headers.get('Content-Type'),
        range: res.headers.get('Content-Range'),
        bytes: Array.from(body),
      };
    },
    path,
    range,
  );

test('the path module answers the data folder and joins paths', async () => {
  const data = await invoke(app, 'plugin:path|resolve_directory', {
    directory: 'AppData',
  });
  assert.equal(data, app.profile.dataDir);
  assert.equal(
    await invoke(app, 'plugin:path|join', {
      paths: [data, 'user_media', 'a.wav'],
    }),
    join(data, 'user_media/a.wav'),
  );
});

test('write_file then read_file round-trips binary bytes inside the data folder', async () => {
  const result = await app.run(async () => {
    const shell = window.__HALVIX_SHELL__;
    const data = await shell.invoke('plugin:path|resolve_directory', {
      directory: 'AppData',
    });
    const folder = await shell.invoke('plugin:path|join', {
      paths: [data, 'user_media'],
    });
    await shell.invoke('plugin:fs|mkdir', {
      path: folder,
      options: { recursive: true },
    });
    const path = folder + '/roundtrip.bin';
    const bytes = new Uint8Array(70000).map((_, i) => (i * 7919) % 256);
    const wrote = await shell.invoke('plugin:fs|write_file', {
      path,
      data: bytes,
    });
    const back = await shell.invoke('plugin:fs|read_file', { path });
    const same =
      back instanceof Uint8Array && back.length === bytes.length && back.every((b, i) => b === bytes[i]);
    return {
      wrote,
      same,
      exists: await shell.invoke('plugin:fs|exists', { path }),
    };
  });
  assert.deepEqual(result, { wrote: null, same: true, exists: true });
});

test('a path outside the data folder is refused and no file appears', async () => {
  const target = join(outside, 'escape.bin');
  const dotTarget = join(app.profile.dataDir, '.webview', 'planted.bin');
  const sneaky = join(app.profile.dataDir, '..', 'escape2.bin');
  for (const path of [target, sneaky, dotTarget]) {
    const text = await app.run(
      (p) =>
        window.__HALVIX_SHELL__
          .invoke('plugin:fs|write_file', {
            path: p,
            data: new Uint8Array([1, 2, 3]),
          })
          .then(
            () => 'resolved',
            (e) => e,
          ),
      path,
    );
    assert.equal(text, 'forbidden path: ' + path);
    assert.equal(existsSync(path), false, path);
  }
  assert.equal(
    await reason(app, 'plugin:fs|read_text_file', { path: '/etc/hostname' }),
    'forbidden path: /etc/hostname',
  );
});

test('setters outside the grants and every HTTP request are refused', async () => {
  for (const name of ['plugin:window|maximize', 'plugin:window|set_size', 'plugin:window|set_title']) {
    const text = await reason(app, name, { label: 'main' });
    assert.match(text, new RegExp(name.replace('|', '\\|')), name);
    assert.match(text, /not allowed/, name);
  }
  const http = [
    [
      'plugin:http|fetch',
      {
        clientConfig: {
          method: 'GET',
          url: 'https://example.com/',
          headers: [],
          data: null,
        },
      },
    ],
    ['plugin:http|fetch_send', { rid: 1 }],
    ['plugin:http|fetch_read_body', { rid: 1 }],
    ['plugin:http|fetch_cancel', { rid: 1 }],
    ['plugin:http|fetch_cancel_body', { rid: 1 }],
  ];
  for (const [name, args] of http) assert.notEqual(await reason(app, name, args), 'resolved', name);
});

test('asset URLs serve the data folder with content type and ranges, and nothing else', async () => {
  const media = join(app.profile.dataDir, 'user_media');
  mkdirSync(media, { recursive: true });
  const wav = join(media, 'tone one.WAV');
  const bytes = Uint8Array.from({ length: 4096 }, (_, i) => i % 251);
  writeFileSync(wav, bytes);

  const whole = await fetchAsset(app, wav);
  assert.equal(whole.status, 200);
  assert.equal(whole.type, 'audio/wav');
  assert.deepEqual(whole.bytes, Array.from(bytes));

  const part = await fetchAsset(app, wav, 'bytes=100-199');
  assert.equal(part.status, 206);
  assert.equal(part.range, 'bytes 100-199/4096');
  assert.deepEqual(part.bytes, Array.from(bytes.subarray(100, 200)));
  const tail = await fetchAsset(app, wav, 'bytes=4000-');
  assert.equal(tail.status, 206);
  assert.deepEqual(tail.bytes, Array.from(bytes.subarray(4000)));

  const secret = join(outside, 'secret.wav');
  writeFileSync(secret, 'not yours');
  mkdirSync(join(app.profile.dataDir, '.hidden'), { recursive: true });
  writeFileSync(join(app.profile.dataDir, '.hidden', 'x.wav'), 'hidden');
  for (const path of [
    secret,
    join(app.profile.dataDir, '.hidden', 'x.wav'),
    join(media, '..', '..', 'escape.wav'),
  ]) {
    const refused = await fetchAsset(app, path);
    assert.equal(refused.status, 403, path);
    assert.deepEqual(refused.bytes, [], path);
  }
});

test('dialog picks open the file-system and asset scopes for the rest of the run', async () => {
  const music = join(outside, 'music');
  mkdirSync(join(music, 'album', 'cd1'), { recursive: true });
  writeFileSync(join(music, 'top.mp3'), 'top');
  writeFileSync(join(music, 'album', 'cd1', 'deep.mp3'), 'deep');
  const picked = await launchApp(desktop, {
    env: { SHELL_TEST_DIALOG_ANSWER: JSON.stringify(music) },
  });
  try {
    await picked.ready();
    const deep = join(music, 'album', 'cd1', 'deep.mp3');
    assert.equal(await reason(picked, 'plugin:fs|read_text_file', { path: deep }), 'forbidden path: ' + deep);
    assert.equal((await fetchAsset(picked, deep)).status, 403);

    const answer = await invoke(picked, 'plugin:dialog|open', {
      directory: true,
      recursive: true,
      multiple: false,
    });
    assert.equal(answer, music);
    assert.equal(await invoke(picked, 'plugin:fs|read_text_file', { path: deep }), 'deep');
    const asset = await fetchAsset(picked, deep);
    assert.equal(asset.status, 200);
    assert.equal(asset.type, 'audio/mpeg');

    // A multiple open answers a list.
    const list = await invoke(picked, 'plugin:dialog|open', { multiple: true });
    assert.deepEqual(list, [music]);
  } finally {
    await picked.quit({ removeProfile: true });
  }

  const target = join(outside, 'export', 'scene.halvix');
  mkdirSync(join(outside, 'export'));
  const saver = await launchApp(desktop, {
    env: { SHELL_TEST_DIALOG_ANSWER: JSON.stringify(target) },
  });
  try {
    await saver.ready();
    const write = { path: target, data: 'scene' };
    assert.equal(await reason(saver, 'plugin:fs|write_text_file', write), 'forbidden path: ' + target);
    assert.equal(
      await invoke(saver, 'plugin:dialog|save', {
        filters: [{ name: 'Halvix Scene', extensions: ['halvix'] }],
        defaultPath: 'x.halvix',
      }),
      target,
    );
    assert.equal(await invoke(saver, 'plugin:fs|write_text_file', write), null);
    assert.equal(existsSync(target), true);
    // The pick covers that one path only.
    const other = join(outside, 'export', 'other.halvix');
    assert.equal(
      await reason(saver, 'plugin:fs|write_text_file', {
        path: other,
        data: 'x',
      }),
      'forbidden path: ' + other,
    );
  } finally {
    await saver.quit({ removeProfile: true });
  }

  const cancel = await launchApp(desktop, {
    env: { SHELL_TEST_DIALOG_ANSWER: 'null' },
  });
  try {
    await cancel.ready();
    assert.equal(await invoke(cancel, 'plugin:dialog|open', {}), null);
  } finally {
    await cancel.quit({ removeProfile: true });
  }
});

test('a FIFO or device picked in a dialog is refused at once, and later file calls still answer', async () => {
  const fifo = join(outside, 'pipe.halvix');
  execFileSync('mkfifo', [fifo]);
  const preset = join(outside, 'preset.json');
  writeFileSync(preset, '{"preset":1}');
  const picked = await launchApp(desktop, {
    env: { SHELL_TEST_DIALOG_ANSWER: JSON.stringify([fifo, '/dev/zero', preset]) },
  });
  try {
    await picked.ready();
    assert.deepEqual(await invoke(picked, 'plugin:dialog|open', { multiple: true }), [fifo, '/dev/zero', preset]);
    for (const path of [fifo, '/dev/zero']) {
      for (const command of ['plugin:fs|read_file', 'plugin:fs|read_text_file']) {
        // A read that blocked would hold the plugins' worker: say so instead of hanging the test.
        const answer = await picked.run(
          (n, a) =>
            Promise.race([
              window.__HALVIX_SHELL__.invoke(n, a).then(
                () => 'resolved',
                (e) => e,
              ),
              new Promise((r) => setTimeout(() => r('still reading after 20 s'), 20000)),
            ]),
          command,
          { path },
        );
        assert.equal(answer, `failed to read ${path}: not a regular file`, `${command} ${path}`);
      }
    }
    assert.equal(await invoke(picked, 'plugin:fs|read_text_file', { path: preset }), '{"preset":1}');
  } finally {
    await picked.quit({ removeProfile: true });
  }
});
