// The program as `make install` leaves it under a prefix: its window names the desktop entry and shows the
// entry's icon; with its folder read-only (a system package's), the loopback server's newer version is
// still offered, but Install answers that the package manager updates it, fetches nothing and leaves the
// program as it was.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startDesktop, launchApp, freePort, waitFor, repoRoot } from '../harness/native.mjs';
import {
  buildUpdateTestBuild,
  makeCertificates,
  makeMinisignKey,
  offerUpdate,
  startUpdateServer,
} from './updater-fixtures.mjs';
import { expectThemeIcon } from './window-icon.mjs';

const ID = 'com.corvane.halvix';
const REFUSAL = "Halvix was installed by the system's package manager and must be updated through it.";

let work, prefix, program, server, desktop, app;

const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
const notice = () =>
  app.run(() => {
    const n = document.querySelector('[data-update-notice]');
    return n ? { kind: n.dataset.updateNotice, text: n.textContent } : null;
  });

before(async () => {
  work = fs.mkdtempSync(path.join(tmpdir(), 'halvix-installed-'));
  const www = path.join(work, 'www');
  fs.mkdirSync(www);
  const certs = makeCertificates(work);
  const key = makeMinisignKey();
  const port = await freePort();
  const base = `https://127.0.0.1:${port}`;
  const build = buildUpdateTestBuild({ endpoint: `${base}/updates.json`, key, certs });

  prefix = path.join(work, 'prefix');
  execFileSync('make', ['-C', repoRoot, 'install', `BUILD=${build}`, `PREFIX=${prefix}`], { stdio: 'pipe' });
  program = path.join(prefix, 'bin', 'halvix');

  offerUpdate({ www, base, key, version: '9.9.9', pkg: Buffer.from('#!/bin/sh\nexit 0\n') });
  server = await startUpdateServer({ root: www, certs, port });

  // The program's folder read-only for it, as /usr/bin is for a user; root writes through any mode, so
  // the folder is also mounted read-only in a mount namespace of the program's own.
  const bin = path.dirname(program);
  fs.chmodSync(bin, 0o555);
  let binary = program;
  if (process.getuid() === 0) {
    binary = path.join(work, 'read-only-launch');
    fs.writeFileSync(
      binary,
      `#!/bin/sh\nexec unshare -m --propagation private sh -c ` +
        `'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && exec "$@"' '${bin}' '${program}' "$@"\n`,
    );
    fs.chmodSync(binary, 0o755);
  }
  desktop = await startDesktop();
  app = await launchApp(desktop, { binary });
  await app.ready();
});

after(async () => {
  await app?.quit({ removeProfile: true });
  await desktop?.stop();
  await server?.stop();
  if (work) {
    fs.chmodSync(path.join(prefix, 'bin'), 0o755);
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test("the window carries the installed entry's class and its icon from the prefix's theme", async () => {
  const entry = fs.readFileSync(path.join(prefix, 'share/applications', `${ID}.desktop`), 'utf8');
  const field = (name) => entry.match(new RegExp(`^${name}=(.*)$`, 'm'))?.[1];
  assert.equal(field('Exec'), program);
  const { wmClass, icons } = await app.windowIdentity();
  assert.equal(wmClass[0], field('StartupWMClass'));
  expectThemeIcon(icons, field('Icon'), path.join(prefix, 'share/icons'));
});

test('the newer version is offered; Install says the package manager updates it and fetches nothing', async () => {
  const before = sha256(program);
  const shown = await waitFor(notice, { what: 'the update banner', timeout: 20000 });
  assert.equal(shown.kind, 'available');
  assert.match(shown.text, /v9\.9\.9\s*available/);

  await app.run(() => {
    const install = [...document.querySelectorAll('[data-update-notice] button')].find((b) =>
      b.textContent.includes('Install'),
    );
    setTimeout(() => install.click(), 0);
    return true;
  });
  const refused = await waitFor(async () => ((await notice())?.kind === 'refused' ? notice() : null), {
    what: 'the refusal',
    timeout: 20000,
  });
  assert.ok(refused.text.includes(REFUSAL), refused.text);
  assert.equal(sha256(program), before);
  assert.deepEqual(fs.readdirSync(path.dirname(program)), ['halvix']);
  assert.ok(!server.requests().some((p) => p.includes('halvix-9.9.9')), `fetched: ${server.requests()}`);
});
