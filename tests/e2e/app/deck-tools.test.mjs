// The deck's hands-on tools in the real program, on a 1 kHz tone heard on PulseAudio's null sink: the
// filter knob turned fully down takes the tone away and the centre brings it back; a scratch held still is
// silent, a moving one is heard forwards and backwards, and the release plays on from where the scratch got
// to; a loop region
// keeps the position inside it; a hot cue set from the transport panel's slot is jumped to by its key.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from '../harness/native.mjs';
import { pcmWav } from '../harness/wav.mjs';
import { SILENCE, listenUntil, startDeckProgram, stopDeckProgram } from './sound-fixtures.mjs';

const RATE = 44100;
const kiloTone = (seconds) =>
  pcmWav({
    frames: Math.round(seconds * RATE),
    rate: RATE,
    sample: (i) => Math.round(Math.sin((2 * Math.PI * 1000 * i) / RATE) * 16383) / 32767,
  });

let desktop;
let app;
let recorder;
before(async () => {
  ({ desktop, recorder, app } = await startDeckProgram());
  const path = join(app.profile.home, 'tone-1k.wav');
  writeFileSync(path, kiloTone(30));
  await app.run(async (path) => {
    const { musicPlayer } = window.__halvixDeck;
    const record = {
      id: 'k',
      title: 'k',
      artist: '',
      album: '',
      durationSec: 0,
      category: 'imported',
      bpm: 100,
      key: '',
    };
    await musicPlayer.load({ ...record, url: path, source: 'imported' }, true);
  }, path);
});
after(() => stopDeckProgram({ desktop, recorder, app }));

const deck = (fn, ...args) => app.run(fn, ...args);

test('the filter at 0 takes the tone more than 30 dB down and the centre brings it back', async () => {
  const open = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  assert.ok(open > 0.1, `heard before the filter: RMS ${open}`);
  await deck(() => window.__halvixDeck.musicPlayer.setFilter(0));
  const down = open * 10 ** (-30 / 20);
  const filtered = await listenUntil(recorder, (rms) => rms < down, { ms: 200 });
  assert.ok(filtered < down, `filtered: RMS ${filtered} against ${open}`);
  await deck(() => window.__halvixDeck.musicPlayer.setFilter(0.5));
  const back = await listenUntil(recorder, (rms) => rms > open * 0.8, { ms: 200 });
  assert.ok(back > open * 0.8, `back at the centre: RMS ${back} against ${open}`);
});

test('a scratch held still is silent, a moving one is heard both ways, and the release plays on from its position', async () => {
  await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  const start = await deck(() => {
    const p = window.__halvixDeck.musicPlayer;
    p.startScratch();
    return { state: p.getState(), at: p.getCurrentTime() };
  });
  assert.equal(start.state, 'paused');
  const still = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(still < SILENCE, `held still: RMS ${still}`);

  // The pointer drags forward at about the track's own speed.
  await deck(() => {
    const p = window.__halvixDeck.musicPlayer;
    let t = p.getCurrentTime();
    window.__dragTimer = setInterval(() => p.scratch((t += 0.02), 0), 20);
  });
  const moving = await listenUntil(recorder, (rms) => rms > 0.05, { ms: 200 });
  assert.ok(moving > 0.05, `moving: RMS ${moving}`);

  // Held still again, then dragged back over what was just played.
  const turned = await deck(() => {
    clearInterval(window.__dragTimer);
    return window.__halvixDeck.musicPlayer.scratchCurrentTime;
  });
  assert.ok(turned > start.at, `the scratch moved the position: ${start.at} to ${turned}`);
  const stillAgain = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(stillAgain < SILENCE, `held still again: RMS ${stillAgain}`);
  await deck(() => {
    const p = window.__halvixDeck.musicPlayer;
    let t = p.scratchCurrentTime;
    window.__dragTimer = setInterval(() => p.scratch((t -= 0.02), 0), 20);
  });
  const backward = await listenUntil(recorder, (rms) => rms > 0.05, { ms: 200 });
  assert.ok(backward > 0.05, `moving backwards: RMS ${backward}`);
  assert.equal(await deck(() => window.__halvixDeck.musicPlayer.scratchDirection), -1);

  const released = await deck(() => {
    clearInterval(window.__dragTimer);
    const p = window.__halvixDeck.musicPlayer;
    const at = p.scratchCurrentTime;
    p.stopScratch();
    return { at, state: p.getState(), now: p.getCurrentTime() };
  });
  assert.equal(released.state, 'playing');
  assert.ok(released.at < turned, `the backward drag moved the position back: ${turned} to ${released.at}`);
  assert.ok(
    Math.abs(released.now - released.at) < 0.05,
    `resumed at ${released.now}, scratch at ${released.at}`,
  );
  const heard = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  assert.ok(heard > 0.1, `heard after the release: RMS ${heard}`);
});

test('with a region of 2-10 s the reported position stays inside it past 10 s', async () => {
  await deck(() => {
    const p = window.__halvixDeck.musicPlayer;
    p.setLoopRegion({ id: 'r', name: 'Auto 4 Bars', color: '#38bdf8', start: 2, end: 10 });
    p.seek(8.5);
  });
  const seen = [];
  await waitFor(
    async () => {
      seen.push(await deck(() => window.__halvixDeck.musicPlayer.getCurrentTime()));
      // Wrapped: a position near the end followed later by one near the start.
      const late = seen.findIndex((t) => t > 9);
      return late >= 0 && seen.slice(late).some((t) => t < 4);
    },
    { what: 'the position to wrap into the region', timeout: 15000 },
  );
  for (const t of seen) assert.ok(t >= 2 && t < 10, `position ${t} inside 2-10`);
  assert.equal(await deck(() => window.__halvixDeck.musicPlayer.getState()), 'playing');
  const heard = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  assert.ok(heard > 0.1, `the loop sounds: RMS ${heard}`);
});

test('a hot cue set from its slot in the transport panel is jumped to by its key', async () => {
  await deck(() => window.__halvixDeck.musicPlayer.clearLoop());
  await waitFor(
    () =>
      app.run(
        () =>
          window.__halvixStores.useCues.getState().currentTrackId === 'k' &&
          !!document.querySelector('[data-slot="1"]'),
      ),
    { what: 'the hot-cue slots of the tone' },
  );
  const cue = await deck(() => {
    window.__halvixDeck.musicPlayer.seek(6);
    document.querySelector('[data-slot="1"]').click();
    const { cuesByTrack } = window.__halvixStores.useCues.getState();
    return cuesByTrack.k?.[0];
  });
  assert.equal(cue.name, 'Cue 1');
  // 100 bpm: the position a moment after 6 s snaps to the beat at 6 s.
  assert.ok(Math.abs(cue.time - 6) < 1e-9, `cue at ${cue.time}`);
  await deck(() => window.__halvixDeck.musicPlayer.seek(20));
  await deck(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: '1', bubbles: true })));
  const at = await deck(() => window.__halvixDeck.musicPlayer.getCurrentTime());
  assert.ok(at >= 6 && at < 7, `jumped to ${at}`);
  const heard = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200 });
  assert.ok(heard > 0.1, `heard from the cue: RMS ${heard}`);
});
