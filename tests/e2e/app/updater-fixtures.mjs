// Test fixtures of the update tests: a minisign key pair and signatures made with node's crypto,
// a CA and a loopback server certificate made with openssl.
import crypto from 'node:crypto';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot, waitFor } from '../harness/native.mjs';

// One build folder for every update test: between them only the configuration recompiles.
const buildDir = process.env.HALVIX_UPDATER_TEST_BUILD || path.join(repoRoot, 'build-updater-e2e');
const source = process.env.HALVIX_UPDATER_TEST_SOURCE || repoRoot;

/**
 * Builds the program with this test's manifest address, key and CA compiled in; answers the build folder
 * (the program is its `halvix`).
 */
export function buildUpdateTestBuild({ endpoint, key, certs }) {
  execFileSync(
    'cmake',
    [
      '-S',
      source,
      '-B',
      buildDir,
      '-G',
      'Ninja',
      '-DBUILD_TESTING=OFF',
      `-DHALVIX_UPDATER_ENDPOINT=${endpoint}`,
      `-DHALVIX_UPDATER_PUBKEY=${key.pubkey}`,
      `-DHALVIX_UPDATER_CA_BUNDLE=${certs.ca}`,
    ],
    { stdio: 'pipe' },
  );
  execFileSync('cmake', ['--build', buildDir, '--target', 'halvix'], { stdio: 'pipe', maxBuffer: 64 << 20 });
  return buildDir;
}

/**
 * Builds the test program (see buildUpdateTestBuild), puts a copy in a folder of its own under `work` (so
 * an install replaces that copy only) and answers its path.
 */
export function buildUpdateTestProgram({ work, endpoint, key, certs }) {
  const build = buildUpdateTestBuild({ endpoint, key, certs });
  const bin = path.join(work, 'bin');
  fs.mkdirSync(bin);
  const program = path.join(bin, 'halvix');
  fs.copyFileSync(path.join(build, 'halvix'), program);
  fs.chmodSync(program, 0o755);
  return program;
}

const SERVER = `
import functools, http.server, os, ssl, sys
port, root, cert, key = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        print('GET ' + self.path, flush=True)
        status = os.path.join(root, self.path.lstrip('/') + '.status')
        if os.path.isfile(status):
            with open(status) as f:
                self.send_error(int(f.read()))
            return
        super().do_GET()
server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=root))
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print('ready', flush=True)
server.serve_forever()
`;

/**
 * A loopback HTTPS server for the files in `root`, with the certificate of makeCertificates; a file
 * `<name>.status` holding an HTTP status makes the server answer `<name>` with that status. `requests()`
 * answers the paths asked for so far; `stop()` ends it.
 */
export async function startUpdateServer({ root, certs, port }) {
  const server = spawn('python3', ['-c', SERVER, String(port), root, certs.cert, certs.key], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  server.stdout.on('data', (d) => (out += d));
  await waitFor(() => out.includes('ready'), { what: 'the HTTPS server', timeout: 10000 });
  return {
    requests: () => [...out.matchAll(/^GET (.*)$/gm)].map((m) => m[1]),
    async stop() {
      if (server.exitCode !== null || server.signalCode !== null) return;
      const gone = new Promise((r) => server.once('exit', r));
      server.kill('SIGTERM');
      await gone;
    },
  };
}

/** Serves `pkg` from `www` as version `version`, signed with `key`, in the manifest updates.json. */
export function offerUpdate({ www, base, key, version, pkg }) {
  fs.writeFileSync(path.join(www, `halvix-${version}`), pkg);
  fs.writeFileSync(
    path.join(www, 'updates.json'),
    JSON.stringify({
      version,
      notes: 'Test notes',
      pub_date: '2026-12-01T10:00:00Z',
      platforms: { 'linux-x86_64': { url: `${base}/halvix-${version}`, signature: signMinisign(key, pkg) } },
    }),
  );
}

/** A fresh minisign key pair; `pubkey` is the configured form (base64 of the two-line key file). */
export function makeMinisignKey() {
  const { publicKey, privateKey } = crypto.generateKeyPairSync('ed25519');
  const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  const keyId = crypto.randomBytes(8);
  const idText = Buffer.from(keyId).reverse().toString('hex').toUpperCase();
  const file =
    `untrusted comment: minisign public key: ${idText}\n` +
    Buffer.concat([Buffer.from('Ed'), keyId, raw]).toString('base64') +
    '\n';
  return { privateKey, keyId, pubkey: Buffer.from(file).toString('base64') };
}

/** The .minisig text of `data`, base64 as the manifest carries it; "ED" prehashes with BLAKE2b-512. */
export function signMinisign(key, data, { algorithm = 'ED', trusted = 'timestamp:0\tfile:package' } = {}) {
  const message = algorithm === 'ED' ? crypto.createHash('blake2b512').update(data).digest() : data;
  const sig = crypto.sign(null, message, key.privateKey);
  const global = crypto.sign(null, Buffer.concat([sig, Buffer.from(trusted)]), key.privateKey);
  const text =
    'untrusted comment: signature from minisign secret key\n' +
    Buffer.concat([Buffer.from(algorithm), key.keyId, sig]).toString('base64') +
    '\n' +
    `trusted comment: ${trusted}\n` +
    global.toString('base64') +
    '\n';
  return Buffer.from(text).toString('base64');
}

/** A test CA and a certificate for 127.0.0.1 signed by it, in `dir`. */
export function makeCertificates(dir) {
  const run = (...args) => execFileSync('openssl', args, { cwd: dir, stdio: 'pipe' });
  run(
    'req',
    '-x509',
    '-newkey',
    'rsa:2048',
    '-nodes',
    '-days',
    '2',
    '-subj',
    '/CN=Halvix Test CA',
    '-keyout',
    'ca.key',
    '-out',
    'ca.pem',
  );
  run(
    'req',
    '-newkey',
    'rsa:2048',
    '-nodes',
    '-subj',
    '/CN=127.0.0.1',
    '-keyout',
    'server.key',
    '-out',
    'server.csr',
  );
  fs.writeFileSync(path.join(dir, 'ext.cnf'), 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n');
  run(
    'x509',
    '-req',
    '-in',
    'server.csr',
    '-CA',
    'ca.pem',
    '-CAkey',
    'ca.key',
    '-CAcreateserial',
    '-days',
    '2',
    '-extfile',
    'ext.cnf',
    '-out',
    'server.pem',
  );
  return {
    ca: path.join(dir, 'ca.pem'),
    cert: path.join(dir, 'server.pem'),
    key: path.join(dir, 'server.key'),
  };
}
