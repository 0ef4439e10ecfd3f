// The start-up update offer in the real program: a test build trusts a loopback HTTPS server made here
// that offers 9.9.9; after the splash the banner shows and a notification reaches a stub service; the
// banner's Install puts the signed package in place and relaunches it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startDesktop, launchApp, freePort, waitFor } from '../harness/native.mjs';
import { startNotificationStub } from './desktop-fixtures.mjs';
import {
  buildUpdateTestProgram,
  makeCertificates,
  makeMinisignKey,
  offerUpdate,
  startUpdateServer,
} from './updater-fixtures.mjs';

let work, www, server, desktop, app, stub, marker, program;
const manifestRequests = () => server.requests().filter((p) => p === '/updates.json').length;

const notice = () =>
  app.run(() => {
    const n = document.querySelector('[data-update-notice]');
    return n ? { kind: n.dataset.updateNotice, text: n.textContent } : null;
  });

before(async () => {
  work = fs.mkdtempSync(path.join(tmpdir(), 'halvix-frame-update-'));
  www = path.join(work, 'www');
  fs.mkdirSync(www);
  const certs = makeCertificates(work);
  const key = makeMinisignKey();
  const port = await freePort();
  const base = `https://127.0.0.1:${port}`;

  program = buildUpdateTestProgram({ work, endpoint: `${base}/updates.json`, key, certs });

  marker = path.join(work, 'relaunched');
  const pkg = Buffer.from(`#!/bin/sh\necho "9.9.9 $*" > '${marker}'\n`);
  offerUpdate({ www, base, key, version: '9.9.9', pkg });
  server = await startUpdateServer({ root: www, certs, port });

  desktop = await startDesktop();
  stub = await startNotificationStub(desktop);
  app = await launchApp(desktop, { binary: program, cwd: path.dirname(program) });
  await app.ready();
});

after(async () => {
  await app?.quit({ removeProfile: true });
  await stub?.stop();
  await desktop?.stop();
  await server?.stop();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

/**
 * Loads the page again until a look lands before the splash has ended, and from that look on notes, at each
 * update check the page asks the shell for, whether the splash had ended. The shell's bridge calls go
 * through the page's fetch, so a wrapper of it sees them. A look that comes after the splash has ended
 * cannot tell whether an earlier check was made, so the page is loaded again. Answers how many manifest
 * requests the server had seen before this page load.
 */
async function watchUpdateChecks() {
  for (let attempt = 1; attempt <= 5; attempt++) {
    // The page before has had its answer, so the requests from here on are the next page's own.
    await waitFor(notice, { what: 'the banner of the page before', timeout: 20000 });
    const before = manifestRequests();
    await app.run(() => {
      window.__halvixOldPage = true;
      setTimeout(() => location.reload(), 0);
      return true;
    });
    const splash = await waitFor(
      () =>
        app.run(() => {
          if (window.__halvixOldPage) return null;
          const splashState = () => document.querySelector('[data-splash]')?.dataset.splash ?? 'not drawn';
          const checks = (window.__halvixUpdateChecks = []);
          const fetch = window.fetch;
          window.fetch = (url, ...rest) => {
            if (String(url).includes(encodeURIComponent('plugin:updater|check'))) checks.push(splashState());
            return fetch(url, ...rest);
          };
          return splashState();
        }),
      { what: 'the page to load again', timeout: 20000 },
    );
    if (splash !== 'finished') return before;
  }
  throw new Error('no look at five page loads came before the splash had ended');
}

test('after the splash the banner offers 9.9.9 and a notification reaches the desktop', async () => {
  const before = await watchUpdateChecks();
  const shown = await waitFor(notice, { what: 'the banner', timeout: 15000 });
  assert.equal(shown.kind, 'available');
  assert.match(shown.text, /v9\.9\.9\s*available/);
  const checks = await app.run(() => window.__halvixUpdateChecks);
  assert.deepEqual(checks, ['finished'], 'one update check, made after the splash had ended');
  assert.equal(manifestRequests() - before, 1, 'the page load asked the server once');
  // Every page load announces the update once.
  const calls = await waitFor(() => stub.calls().length && stub.calls(), { what: 'the notification' });
  for (const call of calls)
    assert.deepEqual(call, {
      app: 'Halvix',
      title: 'Halvix 9.9.9 is available',
      body: 'Click to install the update and restart Halvix.',
    });
});

test('dismissing hides the banner for this page load', async () => {
  await app.run(() => document.querySelector('[data-update-notice] button[aria-label="Dismiss"]').click());
  await waitFor(async () => (await notice()) === null, { what: 'the banner to go' });
});

test('Install installs the signed package and relaunches it', async () => {
  // A new page load checks again.
  await app.run(() => {
    setTimeout(() => location.reload(), 0);
    return true;
  });
  await waitFor(async () => (await notice())?.kind === 'available', {
    what: 'the banner again',
    timeout: 20000,
  });
  // The install relaunches the program, which may take this call's answer with it.
  await app.fire(() => {
    const install = [...document.querySelectorAll('[data-update-notice] button')].find((b) =>
      b.textContent.includes('Install'),
    );
    setTimeout(() => install.click(), 0);
    return true;
  });
  const text = await waitFor(() => fs.existsSync(marker) && fs.readFileSync(marker, 'utf8'), {
    what: 'the relaunch',
    timeout: 20000,
  });
  assert.match(text, /^9\.9\.9 /);
  assert.equal(await app.exitStatus(), 0);
});
