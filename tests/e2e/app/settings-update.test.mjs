// The About tab's update check in the real program, against a loopback HTTPS server that a test build
// trusts: no manifest is "up to date", no server and a server fault are shown with their text, and a signed
// 9.9.9 is announced, offered, installed from the dialog and relaunched with "Restart App Now".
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

let work, www, certs, key, port, base, server, desktop, app, stub, marker, program, pkg;

const startServer = async () => (server = await startUpdateServer({ root: www, certs, port }));

/** The open dialog's text, or null. */
const dialogText = () => app.run(() => document.querySelector('[role="dialog"]')?.innerText ?? null);

/**
 * Clicks the button whose text is `label` (in the dialog when `inDialog`), from a timer of the page's own;
 * false when there is none. `fire` for a click that ends the program.
 */
const click = (label, inDialog = false, how = 'run') =>
  app[how](
    (text, dialog) => {
      const scope = dialog ? document.querySelector('[role="dialog"]') : document;
      const button = [...(scope?.querySelectorAll('button') ?? [])].find(
        (b) => b.textContent.trim() === text,
      );
      if (!button) return false;
      setTimeout(() => button.click(), 0);
      return true;
    },
    label,
    inDialog,
  );

/** Runs the check from the About tab and waits for the dialog that answers it. */
async function checkFromAbout() {
  // The answer before goes the way Escape takes it.
  await app.run(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    return true;
  });
  await waitFor(async () => (await dialogText()) === null, {
    what: 'no dialog open',
  });
  assert.equal(await click('Check for Updates'), true);
  return waitFor(dialogText, {
    what: 'the answer of the check',
    timeout: 20000,
  });
}

before(async () => {
  work = fs.mkdtempSync(path.join(tmpdir(), 'halvix-settings-update-'));
  www = path.join(work, 'www');
  fs.mkdirSync(www);
  certs = makeCertificates(work);
  key = makeMinisignKey();
  port = await freePort();
  base = `https://127.0.0.1:${port}`;

  program = buildUpdateTestProgram({
    work,
    endpoint: `${base}/updates.json`,
    key,
    certs,
  });
  marker = path.join(work, 'relaunched');
  pkg = Buffer.from(`#!/bin/sh\necho "9.9.9 $*" > '${marker}'\n`);

  // Nothing offered at first: the start-up check finds no manifest and stays silent.
  await startServer();
  desktop = await startDesktop();
  stub = await startNotificationStub(desktop);
  app = await launchApp(desktop, {
    binary: program,
    cwd: path.dirname(program),
  });
  await app.ready();
  await waitFor(() => app.run(() => document.querySelector('[data-splash]')?.dataset.splash === 'finished'), {
    what: 'the splash to end',
  });
  await app.run(() => {
    document.querySelector('[data-nav="settings"]').click();
    return true;
  });
  assert.equal(await click('About'), true);
  await waitFor(
    () => app.run(() => document.querySelector('[data-settings-tab]')?.dataset.settingsTab === 'about'),
    {
      what: 'the About tab',
    },
  );
});

after(async () => {
  await app?.quit({ removeProfile: true });
  await stub?.stop();
  await desktop?.stop();
  await server?.stop();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('without a manifest (404) the check says "You\'re up to date!"; without a server it failed', async () => {
  assert.match(await checkFromAbout(), /You're up to date!/);
  // Nothing listens on the server's port once it has stopped: the connection is refused at once.
  await server.stop();
  try {
    const text = await checkFromAbout();
    assert.match(text, /Update Check Failed/);
    assert.doesNotMatch(text, /up to date/);
    assert.match(text, /the update server cannot be reached/);
    assert.match(text, /Note: Check your internet connection or try again later\./);
  } finally {
    await startServer();
  }
  assert.deepEqual(stub.calls(), []);
});

test('a server fault (HTTP 500) gives "Update Check Failed" with its text', async () => {
  fs.writeFileSync(path.join(www, 'updates.json.status'), '500');
  try {
    const text = await checkFromAbout();
    assert.match(text, /Update Check Failed/);
    assert.match(text, /HTTP status 500/);
    assert.match(text, /Note: Check your internet connection or try again later\./);
  } finally {
    fs.rmSync(path.join(www, 'updates.json.status'));
  }
});

test('a signed 9.9.9 is announced, offered with its notes, installed and relaunched on request', async () => {
  offerUpdate({ www, base, key, version: '9.9.9', pkg });
  const offer = await checkFromAbout();
  assert.match(offer, /Update Available/);
  assert.match(offer, /v9\.9\.9/);
  assert.match(offer, /Test notes/);
  const calls = await waitFor(() => stub.calls().length && stub.calls(), {
    what: 'the notification',
  });
  assert.deepEqual(calls, [
    {
      app: 'Halvix',
      title: 'Halvix Update',
      body: 'Version 9.9.9 is now available!',
      icon: 'com.corvane.halvix',
    },
  ]);

  assert.equal(await click('Download & Install', true), true);
  const ready = await waitFor(async () => /Update Ready!/.test((await dialogText()) ?? '') && dialogText(), {
    what: '"Update Ready!"',
    timeout: 30000,
  });
  assert.match(ready, /The new version has been installed successfully\./);
  assert.deepEqual(fs.readFileSync(program), pkg, 'the installed program is the served package');
  assert.equal(fs.existsSync(marker), false, 'nothing relaunched before the click');

  // Its answer may be lost to the relaunch; only a missing button is a failure here.
  assert.notEqual(await click('Restart App Now', true, 'fire'), false);
  const text = await waitFor(() => fs.existsSync(marker) && fs.readFileSync(marker, 'utf8'), {
    what: 'the relaunch',
    timeout: 20000,
  });
  assert.match(text, /^9\.9\.9 /);
  assert.equal(await app.exitStatus(), 0);
});
