// Opening addresses in the system's handler: the plugin's scheme check and the target="_blank" link rule.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDesktop, launchApp, freshProfile, sleep, waitFor, stopApp } from '../harness/native.mjs';
import { shellCall, screenPoint, clickAt, installFakeHandler } from './desktop-fixtures.mjs';

let desktop;
let app;
let handler;
before(async () => {
  desktop = await startDesktop({ windowManager: true });
  const profile = freshProfile();
  handler = installFakeHandler(profile);
  app = await launchApp(desktop, { profile });
  await app.ready();
});
after(async () => {
  await stopApp({ desktop, app });
});

const here = () => app.run(() => location.href);

test('open hands an https address to the registered handler and the page stays where it is', async () => {
  const page = await here();
  const r = await shellCall(app, 'plugin:shell|open', { path: 'https://example.com/about?x=1' });
  assert.deepEqual(r, { ok: true, value: null });
  await waitFor(() => handler.opened().length === 1, { what: 'the handler' });
  assert.deepEqual(handler.opened(), ['https://example.com/about?x=1']);
  assert.equal(await here(), page);
});

test('open refuses file: and every other scheme, and opens nothing', async () => {
  const before = handler.opened().length;
  for (const path of ['file:///etc/passwd', 'ftp://example.com/', 'javascript:alert(1)', '/etc/passwd']) {
    const r = await shellCall(app, 'plugin:shell|open', { path });
    assert.equal(r.ok, false, path);
    assert.match(r.error, /refused to open/, path);
  }
  assert.match(
    (await shellCall(app, 'plugin:shell|open', {})).error,
    /invalid args `path` for command `open`/,
  );
  await sleep(500);
  assert.equal(handler.opened().length, before);
});

async function addLink(attrs) {
  await app.run((a) => {
    document.getElementById('test-link')?.remove();
    const link = document.createElement('a');
    link.id = 'test-link';
    for (const [k, v] of Object.entries(a)) link.setAttribute(k, v);
    link.style.cssText =
      'position:fixed;top:200px;left:200px;padding:20px;z-index:2147483647;background:#fff;';
    link.innerHTML = '<span id="test-link-inner">Visit</span>';
    document.body.appendChild(link);
  }, attrs);
}

test('a click inside a target="_blank" link opens it in the handler instead of the webview', async () => {
  const page = await here();
  for (const href of ['https://example.com/blank', 'mailto:crew@example.com']) {
    const before = handler.opened().length;
    await addLink({ href, target: '_blank' });
    await clickAt(desktop, await screenPoint(desktop, app, '#test-link-inner'));
    await waitFor(() => handler.opened().length === before + 1, { what: `the handler for ${href}` });
    assert.equal(handler.opened().at(-1), href);
    assert.equal(await here(), page);
  }
});

test('links with another target or another scheme open nothing and leave the page in place', async () => {
  const page = await here();
  const before = handler.opened().length;
  for (const attrs of [
    { href: 'https://example.com/self', target: '_self' },
    { href: 'https://example.com/none' },
    { href: 'ftp://example.com/file', target: '_blank' },
  ]) {
    await addLink(attrs);
    await clickAt(desktop, await screenPoint(desktop, app, '#test-link-inner'));
    await sleep(700);
    assert.equal(handler.opened().length, before, JSON.stringify(attrs));
    assert.equal(await here(), page, JSON.stringify(attrs));
  }
});
