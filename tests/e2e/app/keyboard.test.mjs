// Keys in the real program, sent through the X server: the window handing Ctrl with 1-4 and "," to the page,
// a pad key learnt in the Shortcuts tab, the pad heard on the null sink, and a hold pad that sounds while
// its key is held (through the key's automatic repeat) and goes silent at the release; the deck played,
// paused and faded out by its keys.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchApp, startDesktop, stopApp, waitFor } from '../harness/native.mjs';
import { chooseFrom, enterWorkspace } from './desktop-fixtures.mjs';
import { SILENCE, listen, listenUntil, startRecorder, toneWav } from './sound-fixtures.mjs';

let desktop;
let app;
let recorder;
before(async () => {
  desktop = await startDesktop({ windowManager: true });
  recorder = await startRecorder(desktop.env);
  app = await launchApp(desktop);
  await app.ready(30000);
  await enterWorkspace(app);
});
after(async () => {
  recorder?.stop();
  await stopApp({ desktop, app });
});

const view = () => app.run(() => window.__halvixStores.useView.getState().view);
const padKey = () =>
  app.run(
    () => window.__halvixStores.useShortcuts.getState().bindings.find((b) => b.action === 'pad_0')?.key,
  );
const setPad0 = (patch) =>
  app.run((patch) => {
    const { banks, setPad } = window.__halvixStores.usePads.getState();
    setPad(0, banks[0][0].id, patch);
  }, patch);
/** Counts the buffer sources the page starts from now on: one per voice. */
const countStarts = () =>
  app.run(() => {
    window.sourceStarts = 0;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.sourceStarts += 1;
      return start.apply(this, args);
    };
  });

async function focusWindow() {
  const wid = await app.windowId();
  await desktop.exec('xdotool', ['windowactivate', '--sync', wid]).catch(() => {});
  await desktop.exec('xdotool', ['windowfocus', '--sync', wid]).catch(() => {});
}

test('a key learnt for pad 1 in the Shortcuts tab fires it; held as a hold pad it sounds until released', async () => {
  const path = join(app.profile.home, 'tone.wav');
  writeFileSync(path, toneWav(8));
  await setPad0({
    mode: 'one_shot',
    source: {
      kind: 'user',
      name: 'tone',
      dataUrl: path,
      duration: 0,
      size: '1 KB',
      date: '',
      badge: 'audio/wav',
    },
  });

  // The window hands the view keys to the page.
  for (const [key, shown] of [
    ['ctrl+1', 'library'],
    ['ctrl+3', 'scenes'],
    ['ctrl+comma', 'settings'],
    ['ctrl+2', 'pads'],
    ['ctrl+4', 'settings'],
  ]) {
    await app.key(key);
    await waitFor(async () => (await view()) === shown, { what: `${key} to show ${shown}` });
  }
  await app.run(() =>
    [...document.querySelectorAll('button')].find((b) => b.textContent === 'Shortcuts').click(),
  );
  await waitFor(() => app.run(() => !!document.querySelector('[aria-label="Add shortcut"]')), {
    what: 'the Shortcuts tab',
  });
  // The list's choice is made on the page; the key that completes the learn comes from the X server.
  await chooseFrom(app, 'Add shortcut', 'pad_0');
  await waitFor(() => app.run(() => window.__halvixStores.useShortcuts.getState().learnTarget === 'pad_0'), {
    what: 'the learn to be armed',
  });
  await app.key('q');
  await waitFor(async () => (await padKey()) === 'q', { what: 'q bound to pad_0' });
  assert.equal(
    await app.run(
      () => document.querySelector('[data-shortcut-row="pad_0"] [data-shortcut-key]').textContent,
    ),
    'Q',
  );

  await app.key('ctrl+2');
  await waitFor(async () => (await view()) === 'pads', { what: 'Ctrl+2 to show the pads' });
  await waitFor(() => app.run(() => !!document.querySelector('[data-pad-position="0"]')), {
    what: 'the pads',
  });
  const quiet = await listen(recorder, 400);
  assert.ok(quiet < SILENCE, `silent before: RMS ${quiet}`);
  await app.key('q');
  const heard = await listenUntil(recorder, (rms) => rms > 0.1);
  assert.ok(heard > 0.1, `pad 1 heard from its key: RMS ${heard}`);
  await app.key('Delete'); // the default Stop All binding: silence before the hold
  const stopped = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(stopped < SILENCE, `silent after Stop All: RMS ${stopped}`);

  await setPad0({ mode: 'hold' });
  await app.run(() => {
    window.keyRepeats = 0;
    window.addEventListener('keydown', (e) => e.repeat && e.key === 'q' && (window.keyRepeats += 1));
  });
  await countStarts();
  await focusWindow();
  await desktop.exec('xdotool', ['keydown', 'q']);
  try {
    const sounding = await listenUntil(recorder, (rms) => rms > 0.1);
    assert.ok(sounding > 0.1, `heard while q is held: RMS ${sounding}`);
    // Held a second: heard all through, from one voice that the key's repeats never restart.
    const windows = [];
    for (let i = 0; i < 5; i++) windows.push(await listen(recorder, 200));
    assert.ok(
      windows.every((rms) => rms > 0.1),
      `heard all the second: RMS ${windows.map((r) => r.toFixed(3))}`,
    );
    assert.equal(await app.run(() => window.sourceStarts), 1, 'one voice');
  } finally {
    await desktop.exec('xdotool', ['keyup', 'q']);
  }
  const released = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(released < SILENCE, `silent after the release: RMS ${released}`);
  const repeats = await app.run(() => window.keyRepeats);
  assert.ok(repeats > 0, `the held key repeated (${repeats} repeats)`);
});

test('Space plays and pauses the loaded track and "f" fades it out to a stop', async () => {
  const path = join(app.profile.home, 'song.wav');
  writeFileSync(path, toneWav(30));
  const deckState = () => app.run(() => window.__halvixDeck.musicPlayer.getState());
  await app.run(async (path) => {
    const record = { id: 'song', title: 'Song', artist: '', album: '', durationSec: 0, category: 'imported' };
    await window.__halvixDeck.musicPlayer.load({
      ...record,
      bpm: 100,
      key: '',
      url: path,
      source: 'imported',
    });
  }, path);
  const quiet = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(quiet < SILENCE, `silent before: RMS ${quiet}`);

  await app.key('space');
  const playing = await listenUntil(recorder, (rms) => rms > 0.1);
  assert.ok(playing > 0.1, `heard after Space: RMS ${playing}`);
  assert.equal(await deckState(), 'playing');
  await app.key('space');
  const paused = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(paused < SILENCE, `silent after the second Space: RMS ${paused}`);
  assert.equal(await deckState(), 'paused');

  await app.key('space');
  assert.ok((await listenUntil(recorder, (rms) => rms > 0.1)) > 0.1, 'heard again');
  await app.key('f');
  const faded = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(faded < SILENCE, `silent after the fade-out: RMS ${faded}`);
  await waitFor(async () => (await deckState()) === 'stopped', { what: 'the deck stopped by the fade-out' });
  assert.equal(
    await app.run(() => window.__halvixStores.useSettings.getState().musicVolume),
    0.85,
    'the music volume is kept',
  );
});
