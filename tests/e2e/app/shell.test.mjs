// The program itself: window, embedded page, its scheme, and the quit key.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, renameSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDesktop, launchApp, appBinary, repoRoot } from '../harness/native.mjs';

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
});

test('serves the embedded page with dist/ gone and the binary run from elsewhere', async () => {
  const dist = join(repoRoot, 'dist');
  const hidden = join(repoRoot, `dist.hidden-${process.pid}`);
  const elsewhere = mkdtempSync(join(tmpdir(), 'halvix-bin-'));
  const binary = join(elsewhere, 'halvix');
  copyFileSync(appBinary, binary);
  if (existsSync(dist)) renameSync(dist, hidden);
  const app = await launchApp(desktop, { binary, cwd: elsewhere });
  try {
    await app.ready();
    assert.equal(await app.windowTitle(), 'Halvix - Event Audio Controller');

    const answers = await app.run(async () => {
      const get = async (p) => {
        const r = await fetch(p);
        return { status: r.status, type: r.headers.get('content-type'), body: Array.from(new Uint8Array(await r.arrayBuffer())) };
      };
      return { plain: await get('/index.html'), query: await get('/index.html?v=2'), hash: await get('/#x'), missing: await get('/no/such/file.js') };
    });
    assert.equal(answers.plain.status, 200);
    assert.match(answers.plain.type, /^text\/html/);
    assert.deepEqual(answers.query.body, answers.plain.body);
    assert.deepEqual(answers.hash.body, answers.plain.body);
    assert.equal(answers.missing.status, 404);

    const module = await app.run(async () => {
      const src = document.querySelector('script[type=module]').getAttribute('src');
      const r = await fetch(src);
      return r.headers.get('content-type');
    });
    assert.match(module, /^text\/javascript/);
  } finally {
    await app.quit({ removeProfile: true });
    if (existsSync(hidden)) renameSync(hidden, dist);
    rmSync(elsewhere, { recursive: true, force: true });
  }
});

test('Ctrl+Q ends the program at once with status 0', async () => {
  const app = await launchApp(desktop);
  try {
    await app.ready();
    await app.key('ctrl+q');
    assert.equal(await app.exitStatus(), 0);
  } finally {
    await app.quit({ removeProfile: true });
  }
});
