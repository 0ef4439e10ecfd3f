// `make install` and `make uninstall` into temporary folders, and `make deb`: every file where the desktop
// looks for it and valid by the desktop's own validators, nothing left behind, the package the same layout.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { repoRoot, appBinary } from '../e2e/harness/native.mjs';

const ID = 'com.corvane.halvix';
const build = path.dirname(appBinary);
const version = fs
  .readFileSync(path.join(repoRoot, 'CMakeLists.txt'), 'utf8')
  .match(/project\(halvix VERSION ([\d.]+)/)[1];

// What an install holds under its prefix, and the file each one is a copy of (null: written by the install).
const INSTALLED = [
  ['bin/halvix', appBinary, 0o755],
  [`share/applications/${ID}.desktop`, null, 0o644],
  [`share/metainfo/${ID}.metainfo.xml`, path.join(repoRoot, `config/linux/${ID}.metainfo.xml`), 0o644],
  [`share/icons/hicolor/32x32/apps/${ID}.png`, path.join(repoRoot, 'icons/32x32.png'), 0o644, 32],
  [`share/icons/hicolor/128x128/apps/${ID}.png`, path.join(repoRoot, 'icons/128x128.png'), 0o644, 128],
  [`share/icons/hicolor/256x256/apps/${ID}.png`, path.join(repoRoot, 'icons/128x128@2x.png'), 0o644, 256],
  [`share/icons/hicolor/scalable/apps/${ID}.svg`, path.join(repoRoot, 'icons/icon.svg'), 0o644],
];
// Only the package adds these.
const PACKAGE_DOCS = ['usr/share/doc/halvix/changelog.gz', 'usr/share/doc/halvix/copyright'];

let work;
before(() => {
  work = fs.mkdtempSync(path.join(tmpdir(), 'halvix-install-'));
});
after(() => {
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

const make = (...args) =>
  execFileSync('make', ['--no-print-directory', '-C', repoRoot, `BUILD=${build}`, ...args], {
    encoding: 'utf8',
    stdio: 'pipe',
  });

/** Every file below `dir`, as paths relative to it, sorted. */
const filesBelow = (dir) =>
  fs.existsSync(dir)
    ? fs
        .readdirSync(dir, { recursive: true })
        .filter((f) => fs.statSync(path.join(dir, f)).isFile())
        .sort()
    : [];

const pngSize = (file) => {
  const head = fs.readFileSync(file).subarray(16, 24);
  return [head.readUInt32BE(0), head.readUInt32BE(4)];
};

const field = (entry, name) => entry.match(new RegExp(`^${name}=(.*)$`, 'm'))?.[1];

const validate = (cmd, args) => {
  const r = spawnSync(cmd, args, { encoding: 'utf8' });
  assert.equal(r.status, 0, `${cmd} ${args.join(' ')}:\n${r.stdout}${r.stderr}`);
  return r.stdout + r.stderr;
};

test('make install into a DESTDIR puts every file in place; both validators pass; make uninstall empties it', () => {
  const destdir = path.join(work, 'stage');
  const prefix = '/opt/halvix-test';
  make('install', `DESTDIR=${destdir}`, `PREFIX=${prefix}`);
  const root = path.join(destdir, prefix);

  assert.deepEqual(filesBelow(destdir), INSTALLED.map(([f]) => path.join(prefix.slice(1), f)).sort());
  for (const [file, source, mode, size] of INSTALLED) {
    const at = path.join(root, file);
    assert.equal(fs.statSync(at).mode & 0o777, mode, file);
    if (source)
      assert.ok(fs.readFileSync(at).equals(fs.readFileSync(source)), `${file} is a copy of ${source}`);
    if (size) assert.deepEqual(pngSize(at), [size, size], file);
  }

  const entryFile = path.join(root, `share/applications/${ID}.desktop`);
  const entry = fs.readFileSync(entryFile, 'utf8');
  assert.equal(field(entry, 'Name'), 'Halvix');
  assert.equal(field(entry, 'Exec'), `${prefix}/bin/halvix`);
  assert.equal(field(entry, 'Icon'), ID);
  assert.equal(field(entry, 'StartupWMClass'), ID);
  assert.match(field(entry, 'Categories'), /^AudioVideo;Audio;/);
  validate('desktop-file-validate', [entryFile]);
  const metainfo = path.join(root, `share/metainfo/${ID}.metainfo.xml`);
  validate('appstreamcli', ['validate', '--no-net', metainfo]);
  assert.match(
    fs.readFileSync(metainfo, 'utf8'),
    new RegExp(`<release version="${version.replace(/\./g, '\\.')}"`),
  );

  make('uninstall', `DESTDIR=${destdir}`, `PREFIX=${prefix}`);
  assert.deepEqual(fs.readdirSync(destdir), []);
});

test("make uninstall in place removes the install's files and nothing of anyone else's", () => {
  const prefix = path.join(work, 'prefix');
  const others = [
    'bin/other-program',
    'share/applications/other.desktop',
    'share/icons/hicolor/32x32/apps/other.png',
  ];
  for (const f of others) {
    fs.mkdirSync(path.dirname(path.join(prefix, f)), { recursive: true });
    fs.writeFileSync(path.join(prefix, f), f);
  }
  make('install', `PREFIX=${prefix}`);
  assert.deepEqual(filesBelow(prefix), [...others, ...INSTALLED.map(([f]) => f)].sort());
  make('uninstall', `PREFIX=${prefix}`);
  assert.deepEqual(filesBelow(prefix), others.sort());
  // The folders only the install used are gone again.
  assert.equal(fs.existsSync(path.join(prefix, 'share/metainfo')), false);
});

test('make deb: the install layout under /usr, lintian without errors, unpacking gives the same files', () => {
  const deb = make('deb').trim().split('\n').pop();
  assert.equal(path.basename(deb), `halvix_${version}_amd64.deb`);
  const expected = [...INSTALLED.map(([f]) => `usr/${f}`), ...PACKAGE_DOCS].sort();

  const listed = execFileSync('dpkg-deb', ['-c', deb], { encoding: 'utf8' })
    .split('\n')
    .filter((l) => l.startsWith('-'))
    .map((l) => l.split(/\s+/).slice(5).join(' ').replace(/^\.\//, ''))
    .sort();
  assert.deepEqual(listed, expected);

  const info = (name) => execFileSync('dpkg-deb', ['-f', deb, name], { encoding: 'utf8' }).trim();
  assert.equal(info('Package'), 'halvix');
  assert.equal(info('Version'), version);
  const depends = info('Depends');
  for (const dep of [
    'libwebkitgtk-6.0-4',
    'libgtk-4-1',
    'gstreamer1.0-plugins-base',
    'gstreamer1.0-plugins-good',
    'gstreamer1.0-libav',
    'fonts-noto-color-emoji',
    'fonts-noto-cjk',
  ])
    assert.ok(depends.includes(dep), `Depends: ${depends} names ${dep}`);

  const lint = spawnSync('lintian', ['--tag-display-limit', '0', deb], { encoding: 'utf8' });
  const errors = (lint.stdout + lint.stderr).split('\n').filter((l) => /^E: /.test(l));
  assert.deepEqual(errors, []);

  const scratch = path.join(work, 'unpacked');
  execFileSync('dpkg', ['-x', deb, scratch]);
  assert.deepEqual(filesBelow(scratch), expected);
  const staged = path.join(work, 'staged');
  make('install', `DESTDIR=${staged}`, 'PREFIX=/usr');
  for (const [file] of INSTALLED) {
    const [a, b] = [path.join(scratch, 'usr', file), path.join(staged, 'usr', file)];
    // The packaged program is stripped of its debugging data; it is still the same program.
    if (file === 'bin/halvix') assert.equal(fs.statSync(a).mode & 0o777, 0o755);
    else assert.ok(fs.readFileSync(a).equals(fs.readFileSync(b)), file);
  }
  const kind = execFileSync('file', [path.join(scratch, 'usr/bin/halvix')], { encoding: 'utf8' });
  assert.match(kind, /ELF.*, stripped/);
  validate('desktop-file-validate', [path.join(scratch, `usr/share/applications/${ID}.desktop`)]);
});
