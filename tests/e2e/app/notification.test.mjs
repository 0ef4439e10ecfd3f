// System notifications through the desktop's notification service on the test's session bus.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor, startApp, stopApp } from '../harness/native.mjs';
import { shellCall, startNotificationStub } from './desktop-fixtures.mjs';

let desktop;
let app;
before(async () => {
  ({ desktop, app } = await startApp());
});
after(async () => {
  await stopApp({ desktop, app });
});

test('without a notification service, notify rejects clearly and the program goes on', async () => {
  const r = await shellCall(app, 'plugin:notification|notify', {
    title: 'Halvix 9.9.9 is available',
    body: 'x',
  });
  assert.equal(r.ok, false);
  assert.match(r.error, /notification service is not available/);
  assert.equal(app.running(), true);
});

test('permission is granted and a notification reaches the service with its title and body', async () => {
  assert.deepEqual(await shellCall(app, 'plugin:notification|is_permission_granted'), {
    ok: true,
    value: true,
  });
  assert.deepEqual(await shellCall(app, 'plugin:notification|request_permission'), {
    ok: true,
    value: 'granted',
  });
  const stub = await startNotificationStub(desktop);
  try {
    const title = 'Halvix 9.9.9 is available';
    const body = 'Click to install the update and restart Halvix.';
    assert.deepEqual(await shellCall(app, 'plugin:notification|notify', { title, body }), {
      ok: true,
      value: null,
    });
    const calls = await waitFor(() => stub.calls().length && stub.calls(), { what: 'the notification' });
    assert.deepEqual(calls, [{ app: 'Halvix', title, body }]);
    // An icon name goes to the service as the notification's icon.
    const icon = 'com.corvane.halvix';
    assert.deepEqual(await shellCall(app, 'plugin:notification|notify', { title, body, icon }), {
      ok: true,
      value: null,
    });
    await waitFor(() => stub.calls().length === 2, { what: 'the second notification' });
    assert.deepEqual(stub.calls()[1], { app: 'Halvix', title, body, icon });
  } finally {
    await stub.stop();
  }
});

test('notify without a title is refused before anything is sent', async () => {
  const r = await shellCall(app, 'plugin:notification|notify', { body: 'no title' });
  assert.equal(r.ok, false);
  assert.match(r.error, /invalid args `title` for command `notify`/);
});
