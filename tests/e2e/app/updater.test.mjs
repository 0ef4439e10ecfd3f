// The updater against a loopback HTTPS server: a test build of the program trusts a CA made here and a
// minisign key made here; the "package" is a small script that leaves a marker when it runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startDesktop, launchApp, freePort, waitFor, stopApp } from '../harness/native.mjs';
import { buildUpdateTestProgram, makeCertificates, makeMinisignKey, signMinisign } from './updater-fixtures.mjs';

const SERVER = `
import functools, http.server, ssl, sys
port, root, cert, key, agents = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        with open(agents, 'a') as f:
            f.write('%s %s\\n' % (self.path, self.headers.get('User-Agent')))
        if self.path.startswith('/to-http/'):
            self.send_response(302)
            self.send_header('Location', 'http://127.0.0.1:%d/%s' % (port, self.path[len('/to-http/'):]))
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if self.path.startswith('/short/'):
            # Promises more than it sends, then hangs up: a cut download.
            with open(root + '/' + self.path[len('/short/'):], 'rb') as f:
                body = f.read()
            self.send_response(200)
            self.send_header('Content-Length', str(len(body) + 1000))
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
            return
        super().do_GET()
server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=root))
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print('ready', flush=True)
server.serve_forever()
`;

let work, www, agents, certs, key, port, server, desktop, app, program, marker, pkg;

const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
const base = () => `https://127.0.0.1:${port}`;

async function startServer() {
  server = spawn('python3', ['-c', SERVER, String(port), www, certs.cert, certs.key, agents], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  server.stdout.on('data', (d) => (out += d));
  server.stderr.on('data', (d) => (out += d));
  await waitFor(() => out.includes('ready'), { what: 'the HTTPS server', timeout: 10000 });
}

async function stopServer() {
  if (!server || server.exitCode !== null) return;
  const gone = new Promise((r) => server.once('exit', r));
  server.kill('SIGTERM');
  await gone;
}

function writeManifest(version, entry) {
  fs.writeFileSync(
    path.join(www, 'updates.json'),
    JSON.stringify({
      version,
      notes: 'Test notes',
      pub_date: '2026-12-01T10:00:00Z',
      platforms: { 'linux-x86_64': entry },
    }),
  );
}

// Runs in the page: check through the bridge; answers the update or {error}.
const pageCheck = async () => {
  const bridge = window[Symbol.for('shell.bridge')];
  try {
    return { update: await bridge.invoke('plugin:updater|check') };
  } catch (e) {
    return { error: String(e) };
  }
};

// Runs in the page: download and install with a listener on a channel of its own.
const pageInstall = async (rid) => {
  const bridge = window[Symbol.for('shell.bridge')];
  const channel = 'e2e-' + Date.now();
  const name = 'updater://progress/' + channel;
  const events = [];
  const id = bridge.listen(name, (e) => events.push(e.payload));
  await bridge.invoke('plugin:event|listen', { event: name, handler: id }).catch(() => {});
  try {
    await bridge.invoke('plugin:updater|download_and_install', { rid, channel });
  } catch (e) {
    return { error: String(e), events };
  }
  const end = Date.now() + 2000;
  while (!events.some((e) => e.event === 'Finished') && Date.now() < end)
    await new Promise((r) => setTimeout(r, 20));
  return { events };
};

before(async () => {
  work = fs.mkdtempSync(path.join(tmpdir(), 'halvix-update-'));
  www = path.join(work, 'www');
  agents = path.join(work, 'agents.log'); // each request's path and User-Agent
  fs.mkdirSync(www);
  certs = makeCertificates(work);
  key = makeMinisignKey();
  port = await freePort();

  program = buildUpdateTestProgram({ work, endpoint: `${base()}/updates.json`, key, certs });

  marker = path.join(work, 'relaunched');
  // Large enough for several progress events.
  const padding = ('# ' + 'x'.repeat(98) + '\n').repeat(3000);
  pkg = Buffer.from(`#!/bin/sh\necho "9.9.9 $*" > '${marker}'\n${padding}`);
  fs.writeFileSync(path.join(www, 'halvix-9.9.9'), pkg);
  fs.writeFileSync(path.join(www, 'other'), Buffer.from('something else'));

  await startServer();
  desktop = await startDesktop();
  app = await launchApp(desktop, { binary: program, cwd: path.dirname(program) });
  await waitFor(() => app.run(() => document.readyState === 'complete'), {
    what: 'the page',
    timeout: 15000,
  });
});

after(async () => {
  await stopApp({ desktop, app });
  await stopServer();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('a missing manifest rejects with 404', async () => {
  const r = await app.run(pageCheck);
  assert.match(r.error ?? '', /404/);
  assert.doesNotMatch(r.error, /fetch/);
});

test('an unreachable server rejects with "fetch"', async () => {
  await stopServer();
  try {
    const r = await app.run(pageCheck);
    assert.match(r.error ?? '', /fetch/);
    assert.doesNotMatch(r.error, /404|Not Found/);
  } finally {
    await startServer();
  }
});

test('a manifest that is not newer answers null; the check names the program and its version', async () => {
  writeManifest('1.1.6', { url: `${base()}/halvix-9.9.9`, signature: signMinisign(key, pkg) });
  assert.deepEqual(await app.run(pageCheck), { update: null });
  assert.equal(fs.readFileSync(agents, 'utf8').trim().split('\n').at(-1), '/updates.json Halvix/1.1.6');
});

test('a bad signature, an http redirect or a cut download leaves the program untouched', async () => {
  const before = sha256(program);
  const cases = [
    {
      entry: {
        url: `${base()}/halvix-9.9.9`,
        signature: signMinisign(key, fs.readFileSync(path.join(www, 'other'))),
      },
      text: /signature does not match/,
    },
    {
      entry: { url: `${base()}/halvix-9.9.9`, signature: signMinisign(makeMinisignKey(), pkg) },
      text: /another key/,
    },
    {
      entry: { url: `${base()}/to-http/halvix-9.9.9`, signature: signMinisign(key, pkg) },
      text: /not https/,
    },
    { entry: { url: `${base()}/short/halvix-9.9.9`, signature: signMinisign(key, pkg) }, text: /cut short/ },
  ];
  for (const c of cases) {
    writeManifest('9.9.9', c.entry);
    const { update } = await app.run(pageCheck);
    assert.equal(update?.version, '9.9.9');
    const r = await app.run(pageInstall, update.rid);
    assert.match(r.error ?? '', c.text);
    assert.equal(sha256(program), before);
    assert.deepEqual(fs.readdirSync(path.dirname(program)), ['halvix'], 'no temporary file is left');
  }
});

test('a signed 9.9.9 is offered, downloaded with progress, installed and relaunched', async () => {
  writeManifest('9.9.9', { url: `${base()}/halvix-9.9.9`, signature: signMinisign(key, pkg) });
  const { update, error } = await app.run(pageCheck);
  assert.equal(error, undefined);
  assert.equal(update.available, true);
  assert.equal(update.currentVersion, '1.1.6');
  assert.equal(update.version, '9.9.9');
  assert.equal(update.date, '2026-12-01T10:00:00Z');
  assert.equal(update.body, 'Test notes');
  assert.equal(update.rawJson.platforms['linux-x86_64'].url, `${base()}/halvix-9.9.9`);

  const r = await app.run(pageInstall, update.rid);
  assert.equal(r.error, undefined);
  const kinds = r.events.map((e) => e.event);
  assert.equal(kinds[0], 'Started');
  assert.equal(r.events[0].data.contentLength, pkg.length);
  assert.equal(kinds.at(-1), 'Finished');
  const progress = r.events.filter((e) => e.event === 'Progress');
  assert.ok(progress.length > 1, `several progress events (${progress.length})`);
  assert.equal(
    progress.reduce((n, e) => n + e.data.chunkLength, 0),
    pkg.length,
  );
  assert.ok(fs.readFileSync(program).equals(pkg), 'the installed file is the package');
  assert.equal(fs.statSync(program).mode & 0o777, 0o755);

  // The process plugin starts the installed program again; the test package says so in its marker.
  // The call never answers when the restart works: the program ends under it.
  await app.fire(() => {
    window[Symbol.for('shell.bridge')].invoke('plugin:process|restart');
    return true;
  });
  const text = await waitFor(() => fs.existsSync(marker) && fs.readFileSync(marker, 'utf8'), {
    what: 'the relaunch',
    timeout: 10000,
  });
  assert.match(text, /^9\.9\.9 /);
  assert.equal(await app.exitStatus(), 0);
});
