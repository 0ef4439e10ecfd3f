// Real sound from the real program: the audio core runs in the program's own webview, reads a plain file
// path through the native "read_audio_file", and what reaches PulseAudio's null sink is measured.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startDesktop, launchApp, waitFor, stopApp } from '../harness/native.mjs';
import { SILENCE, listen, listenUntil, startRecorder, toneWav } from './sound-fixtures.mjs';
import { buildAudioLab } from '../page/audio-lab.mjs';

let desktop;
let lab;
let app;
let recorder;
before(async () => {
  [desktop, lab] = await Promise.all([startDesktop(), buildAudioLab()]);
  recorder = await startRecorder(desktop.env);
  app = await launchApp(desktop);
  await app.ready();
  assert.equal(await app.run(`() => { ${lab}\n; return typeof audioLab; }`), 'object');
});
after(async () => {
  recorder?.stop();
  await stopApp({ desktop, app });
});

test('a decoded sound started through the engine is heard, and silence follows it', async () => {
  const path = join(app.profile.home, 'tone.wav');
  writeFileSync(path, toneWav(2));
  const quiet = await listen(recorder, 500);
  assert.ok(quiet < SILENCE, `silent before: RMS ${quiet}`);

  const started = await app.run(async (p) => {
    const { AudioEngine, loadAudioBuffer, getAudioContext } = globalThis.audioLab;
    AudioEngine.init();
    const buffer = await loadAudioBuffer(p);
    await getAudioContext().resume();
    AudioEngine.playSfx(buffer, { volume: 1, attack: 0 }, 'one_shot', '0-0');
    return { seconds: buffer.duration, state: getAudioContext().state };
  }, path);
  assert.equal(started.state, 'running');
  assert.ok(Math.abs(started.seconds - 2) < 0.01, `decoded length ${started.seconds}`);

  const during = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  // A half-scale sine has RMS 0.35; the engine plays it at unity.
  assert.ok(during > 0.1, `heard while playing: RMS ${during}`);

  const afterwards = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(afterwards < SILENCE, `silent afterwards: RMS ${afterwards}`);
  await waitFor(
    () => app.run(() => Object.keys(globalThis.audioLab.AudioEngine.getSfxLevels()).length === 0),
    { what: 'the voice to end' },
  );
});

test("the volume strip's Master mute silences a sounding voice, and unmuting brings it back", async () => {
  const path = join(app.profile.home, 'long-tone.wav');
  writeFileSync(path, toneWav(6));
  await app.run(async (p) => {
    const { AudioEngine, loadAudioBuffer, mountVolumeStrip, useSettings } = globalThis.audioLab;
    mountVolumeStrip();
    // The strip only writes; the engine starts from the stored volumes, as the application root applies them.
    AudioEngine.setMasterVolume(useSettings.getState().masterVolume);
    const buffer = await loadAudioBuffer(p);
    AudioEngine.playSfx(buffer, { volume: 1, attack: 0 }, 'one_shot', '0-1');
  }, path);
  const pressMasterMute = () =>
    app.run(() => {
      document.querySelector('[data-audio-lab] [data-bus="masterVolume"] button').click();
      return globalThis.audioLab.useSettings.getState().masterVolume;
    });

  const playing = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  assert.ok(playing > 0.1, `heard before muting: RMS ${playing}`);

  assert.equal(await pressMasterMute(), 0);
  const muted = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(muted < SILENCE, `silent while muted: RMS ${muted}`);

  assert.equal(await pressMasterMute(), 0.85);
  const back = await listenUntil(recorder, (rms) => Math.abs(rms - 0.3) < 0.03, { ms: 300 });
  // 0.85 x the sine's 0.354.
  assert.ok(Math.abs(back - 0.3) < 0.03, `heard at 85 % again: RMS ${back}`);
  await app.run(() => globalThis.audioLab.AudioEngine.stopAllSfx());
});

test('a pad whose fade-in is longer than its sound, with a fade-out, is still heard', async () => {
  const path = join(app.profile.home, 'short-tone.wav');
  writeFileSync(path, toneWav(1.5));
  await app.run(async (p) => {
    const { AudioEngine, loadAudioBuffer } = globalThis.audioLab;
    const buffer = await loadAudioBuffer(p);
    AudioEngine.playSfx(buffer, { volume: 1, attack: 0, fadeIn: 3, fadeOut: 0.5 }, 'one_shot', '0-2');
  }, path);
  // Rise and fall meet at 1.5 / 3.5 of full level, about 1.3 s in.
  const heard = await listenUntil(recorder, (rms) => rms > 0.04, { ms: 200 });
  assert.ok(heard > 0.04, `heard: RMS ${heard}`);
  await app.run(() => globalThis.audioLab.AudioEngine.stopAllSfx());
});

test('a fallback voice for a file that is not there ends and says why', async () => {
  const reasons = await app.run(
    (p) =>
      new Promise((resolve) => {
        const { AudioEngine } = globalThis.audioLab;
        AudioEngine.playDataUrl(p, {}, 'one_shot', '0-3', (reason) => resolve([reason]));
      }),
    join(app.profile.home, 'not-there.wav'),
  );
  assert.equal(reasons.length, 1);
  assert.match(reasons[0], /missing|not supported|could not/);
  assert.deepEqual(await app.run(() => Object.keys(globalThis.audioLab.AudioEngine.getSfxLevels())), []);
});
