// The music deck in the real program: a track named by its plain path is read through the native
// "read_audio_file", decoded and heard on PulseAudio's null sink; a pause brakes to silence and a play
// brings it back; a kick track's tempo is guessed into the library; unreadable sources give nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from '../harness/native.mjs';
import { kickWav, toneWav } from '../harness/wav.mjs';
import { SILENCE, listenUntil, startDeckProgram, stopDeckProgram } from './sound-fixtures.mjs';

let desktop;
let app;
let recorder;
before(async () => {
  ({ desktop, recorder, app } = await startDeckProgram());
});
after(() => stopDeckProgram({ desktop, recorder, app }));

/** Adds a library track for the file at `path` and loads it into the deck as the library view does. */
const loadTrack = (id, path, { bpm, autoplay }) =>
  app.run(
    async (id, path, bpm, autoplay) => {
      const { useLibrary } = window.__halvixStores;
      const { musicPlayer } = window.__halvixDeck;
      useLibrary.getState().addTracks([{ id, title: id, artist: '', album: '', url: path, source: 'imported', addedAt: 1 }]);
      const record = { id, title: id, artist: '', album: '', durationSec: 0, category: 'imported', bpm, key: '' };
      await musicPlayer.load({ ...record, url: path, source: 'imported' }, autoplay);
      return { state: musicPlayer.getState(), duration: musicPlayer.getDuration(), track: musicPlayer.track?.id };
    },
    id,
    path,
    bpm,
    autoplay,
  );

test('a tone loaded by its path with autoplay is heard, brakes to silence on pause and sounds again on play', async () => {
  const path = join(app.profile.home, 'tone.wav');
  writeFileSync(path, toneWav(30));
  const loaded = await loadTrack('tone', path, { bpm: 100, autoplay: true });
  assert.equal(loaded.state, 'playing');
  assert.ok(Math.abs(loaded.duration - 30) < 0.01, `decoded length ${loaded.duration}`);

  // The half-scale sine (RMS 0.35) at the deck's 0.85 through the music and master buses.
  const playing = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  assert.ok(playing > 0.1, `heard while playing: RMS ${playing}`);

  assert.equal(
    await app.run(() => {
      window.__halvixDeck.musicPlayer.pause();
      return window.__halvixDeck.musicPlayer.getState();
    }),
    'paused',
  );
  await waitFor(() => app.run(() => !window.__halvixDeck.musicPlayer.isStopping), { what: 'the brake to end' });
  const paused = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(paused < SILENCE, `silent after the brake: RMS ${paused}`);

  await app.run(() => window.__halvixDeck.musicPlayer.play());
  const again = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  assert.ok(again > 0.1, `heard again: RMS ${again}`);
  await app.run(() => window.__halvixDeck.musicPlayer.stop());
  const stopped = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(stopped < SILENCE, `silent after stop: RMS ${stopped}`);
});

test('a kick track at 120 bpm loaded without a tempo gets 120 in the library', async () => {
  const path = join(app.profile.home, 'kick.wav');
  writeFileSync(path, kickWav(20, 120));
  await loadTrack('kick', path, { bpm: 0, autoplay: false });
  const bpm = await waitFor(
    () =>
      app.run(() => window.__halvixStores.useLibrary.getState().tracks.find((t) => t.id === 'kick')?.bpm),
    { what: 'the guessed tempo', timeout: 60000 },
  );
  assert.equal(bpm, 120);
});

test('a file in a folder whose names are not UTF-8 is found by the folder scan under a path that plays', async () => {
  // An old disk's Latin-1 names: "café/\xFF tone.wav" as bytes.
  const root = join(app.profile.home, 'old disk');
  const folder = Buffer.concat([Buffer.from(join(root, 'caf')), Buffer.from([0xe9])]);
  const file = Buffer.concat([folder, Buffer.from('/'), Buffer.from([0xff]), Buffer.from(' tone.wav')]);
  mkdirSync(folder, { recursive: true });
  writeFileSync(file, toneWav(30));
  const records = await app.run(
    (root) => window[Symbol.for('shell.bridge')].invoke('scan_audio_folder', { path: root }),
    root,
  );
  assert.equal(records.length, 1);
  // Each byte that is not UTF-8 is carried as NUL and the character of its value, so it reads back.
  assert.equal(records[0].path, `${root}/caf\u0000\u00e9/\u0000\u00ff tone.wav`);
  assert.ok(Math.abs(records[0].duration_sec - 30) < 0.01);

  const loaded = await loadTrack('latin', records[0].path, { bpm: 100, autoplay: true });
  assert.equal(loaded.state, 'playing');
  assert.ok(Math.abs(loaded.duration - 30) < 0.01, `decoded length ${loaded.duration}`);
  const playing = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  assert.ok(playing > 0.1, `heard while playing: RMS ${playing}`);
  await app.run(() => window.__halvixDeck.musicPlayer.stop());
  await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
});

test('a missing, empty, folder or non-audio path gives no buffer, is not kept, and the deck keeps its track', async () => {
  const dir = join(app.profile.home, 'sources');
  mkdirSync(join(dir, 'folder.wav'), { recursive: true });
  writeFileSync(join(dir, 'empty.wav'), '');
  writeFileSync(join(dir, 'text.mp3'), 'not audio at all\n'.repeat(100));
  const paths = ['missing.wav', 'empty.wav', 'folder.wav', 'text.mp3'].map((n) => join(dir, n));
  const answers = await app.run(async (paths) => {
    const { preloadTrackBuffer } = window.__halvixDeck;
    const warned = [];
    const warn = console.warn;
    console.warn = (...args) => warned.push(args.map(String).join(' '));
    try {
      const results = [];
      for (const p of paths) results.push(await preloadTrackBuffer(p));
      return { results: results.map((r) => r === null), warned, kept: preloadTrackBuffer.cache.keys() };
    } finally {
      console.warn = warn;
    }
  }, paths);
  assert.deepEqual(answers.results, [true, true, true, true]);
  assert.equal(answers.warned.length, 4);
  for (const w of answers.warned) assert.match(w, /^Failed to preload track:/);
  // The operating system's reason for the missing file and the folder reaches the warning.
  assert.match(answers.warned[0], /No such file/i);
  assert.match(answers.warned[2], /directory/i);
  for (const p of paths) assert.ok(!answers.kept.includes(p), `${p} is not kept`);

  const kept = await app.run(() => {
    const { musicPlayer } = window.__halvixDeck;
    return { state: musicPlayer.getState(), duration: musicPlayer.getDuration(), track: musicPlayer.track?.id };
  });
  assert.ok(kept.track, 'a track was loaded (and stopped) before');
  const loaded = await loadTrack('missing', paths[0], { bpm: 100, autoplay: true });
  assert.deepEqual(loaded, kept);
});
