// The deck's drawings in the real program: with a generated tone playing on the deck, the overview draws
// the played part and the master meter lights while the tone is heard on PulseAudio's null sink; paused,
// the meter falls unlit.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from '../harness/native.mjs';
import { SILENCE, listenUntil, startDeckProgram, stopDeckProgram, toneWav } from './sound-fixtures.mjs';

let desktop;
let app;
let recorder;
before(async () => {
  ({ desktop, recorder, app } = await startDeckProgram());
});
after(() => stopDeckProgram({ desktop, recorder, app }));

const meterLit = () =>
  app.run(() => Number(document.querySelector('[data-part="meter-L"]')?.dataset.lit ?? -1));

test('a playing tone is drawn played in the overview and lights the meter; paused, the meter goes unlit', async () => {
  const path = join(app.profile.home, 'waveform-tone.wav');
  writeFileSync(path, toneWav(20));
  await app.run(async (path) => {
    const { useLibrary } = window.__halvixStores;
    const { musicPlayer } = window.__halvixDeck;
    const track = {
      id: 'wave-tone',
      title: 'Tone',
      artist: '',
      album: '',
      url: path,
      source: 'imported',
      addedAt: 1,
    };
    useLibrary.getState().addTracks([track]);
    // As the library view loads a track.
    await musicPlayer.load({ ...track, durationSec: 0, category: 'imported', bpm: 100, key: '' }, true);
  }, path);

  // A loaded machine may give the webview few frames at first, and the vinyl start rises with them.
  const heard = await listenUntil(recorder, (rms) => rms > 0.1, { ms: 200, timeout: 60000 });
  assert.ok(heard > 0.1, `the tone is heard: RMS ${heard}`);
  await waitFor(
    () =>
      app.run(() =>
        [
          ...document.querySelectorAll(
            '[data-part="overview-waveform"] canvas, [data-part="zoomed-waveform"] canvas',
          ),
        ].every((c) => c.dataset.drawn === 'track'),
      ),
    { what: 'both waveforms drawing the track', timeout: 60000 },
  );
  const drawnAt = () =>
    app.run(() => Number(document.querySelector('[data-part="overview-waveform"] canvas').dataset.time));
  await waitFor(async () => (await drawnAt()) > 2, {
    what: 'the overview drawn two seconds in',
    timeout: 60000,
  });
  // The column at 1 s is played, the one at 19 s not: both drawn, the played one the vivid colour (the
  // unplayed one is muted, yet lifted to read on the box, so it need not be darker).
  const [played, unplayed] = await app.run(() => {
    const canvas = document.querySelector('[data-part="overview-waveform"] canvas');
    const ratio = canvas.width / canvas.clientWidth;
    const ctx = canvas.getContext('2d');
    const at = (fraction) => [
      ...ctx.getImageData(
        Math.floor(fraction * canvas.clientWidth * ratio),
        Math.floor((canvas.clientHeight / 2 - 4) * ratio),
        1,
        1,
      ).data,
    ];
    return [at(0.05), at(0.95)];
  });
  assert.equal(played[3], 255, `played column drawn: rgba(${played})`);
  assert.equal(unplayed[3], 255, `unplayed column drawn: rgba(${unplayed})`);
  const strongest = (c) => Math.max(...c.slice(0, 3));
  const chroma = (c) => strongest(c) - Math.min(...c.slice(0, 3));
  assert.ok(
    strongest(played) > strongest(unplayed) && chroma(played) > chroma(unplayed),
    `played rgba(${played}) more vivid than unplayed rgba(${unplayed})`,
  );
  await waitFor(async () => (await meterLit()) > 0, {
    what: 'meter segments lit while the tone sounds',
    timeout: 60000,
  });

  await app.run(() => window.__halvixDeck.musicPlayer.pause(true));
  const quiet = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200, timeout: 30000 });
  assert.ok(quiet < SILENCE, `silent once paused: RMS ${quiet}`);
  await waitFor(async () => (await meterLit()) === 0, {
    what: 'the meter unlit once paused',
    timeout: 60000,
  });
});
