// Real sound from the real program: the audio core runs in the program's own webview, reads a plain file
// path through the native "read_audio_file", and what reaches PulseAudio's null sink is measured.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startDesktop, launchApp, sleep, waitFor } from '../harness/native.mjs';
import { buildAudioLab } from '../page/audio-lab.mjs';

const SILENCE = 0.002;

/** A 16-bit stereo WAV of a 440 Hz sine at half scale. */
function toneWav(seconds, rate = 44100) {
  const frames = Math.round(seconds * rate);
  const data = Buffer.alloc(44 + frames * 4);
  data.write('RIFF', 0);
  data.writeUInt32LE(36 + frames * 4, 4);
  data.write('WAVEfmt ', 8);
  data.writeUInt32LE(16, 16);
  data.writeUInt16LE(1, 20);
  data.writeUInt16LE(2, 22);
  data.writeUInt32LE(rate, 24);
  data.writeUInt32LE(rate * 4, 28);
  data.writeUInt16LE(4, 32);
  data.writeUInt16LE(16, 34);
  data.write('data', 36);
  data.writeUInt32LE(frames * 4, 40);
  for (let i = 0; i < frames; i++) {
    const v = Math.round(Math.sin((2 * Math.PI * 440 * i) / rate) * 16383);
    data.writeInt16LE(v, 44 + i * 4);
    data.writeInt16LE(v, 46 + i * 4);
  }
  return data;
}

/**
 * Records the null sink without a break for the whole test, so that no measured window is lost to the
 * second or so PulseAudio takes before a new recording delivers data. `mark()` is a position in the stream.
 */
async function startRecorder(env) {
  const rec = spawn(
    'parec',
    ['-d', 'out.monitor', '--raw', '--format=s16le', '--channels=2', '--rate=44100', '--latency-msec=20'],
    { env, stdio: ['ignore', 'pipe', 'ignore'] },
  );
  const chunks = [];
  let length = 0;
  rec.stdout.on('data', (c) => {
    chunks.push(c);
    length += c.length;
  });
  await waitFor(() => length > 44100, { timeout: 15000, what: 'the recording to flow' });
  return {
    mark: () => length,
    /** RMS (full scale 1) of the samples recorded between two marks. */
    rms(from, to) {
      const all = Buffer.concat(chunks);
      const a = from - (from % 2);
      const b = Math.min(to, all.length) - (Math.min(to, all.length) % 2);
      let sum = 0;
      for (let i = a; i < b; i += 2) sum += (all.readInt16LE(i) / 32768) ** 2;
      return Math.sqrt(sum / Math.max(1, (b - a) / 2));
    },
    stop: () => rec.kill('SIGINT'),
  };
}

/** The RMS of what the sink plays during the next `ms` milliseconds. */
async function listen(recorder, ms) {
  const from = recorder.mark();
  await sleep(ms);
  return recorder.rms(from, recorder.mark());
}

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
  await app?.quit({ removeProfile: true });
  await desktop?.stop();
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

  await sleep(300);
  const during = await listen(recorder, 900);
  // A half-scale sine has RMS 0.35; the engine plays it at unity.
  assert.ok(during > 0.1, `heard while playing: RMS ${during}`);

  await sleep(1200);
  const afterwards = await listen(recorder, 500);
  assert.ok(afterwards < SILENCE, `silent afterwards: RMS ${afterwards}`);
  assert.deepEqual(await app.run(() => Object.keys(globalThis.audioLab.AudioEngine.getSfxLevels())), []);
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

  await sleep(300);
  const playing = await listen(recorder, 700);
  assert.ok(playing > 0.1, `heard before muting: RMS ${playing}`);

  assert.equal(await pressMasterMute(), 0);
  await sleep(150);
  const muted = await listen(recorder, 700);
  assert.ok(muted < SILENCE, `silent while muted: RMS ${muted}`);

  assert.equal(await pressMasterMute(), 0.85);
  await sleep(150);
  const back = await listen(recorder, 700);
  // 0.85 x the sine's 0.354.
  assert.ok(Math.abs(back - 0.3) < 0.03, `heard at 85 % again: RMS ${back}`);
  await app.run(() => globalThis.audioLab.AudioEngine.stopAllSfx());
});
