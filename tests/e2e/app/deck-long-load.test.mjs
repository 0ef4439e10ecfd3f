// A pad during a long load, in the real program, heard on PulseAudio's null sink: while an hour-long track
// is read and decoded behind its head, pad 1 clicked on the screen sounds before that load has ended.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor } from '../harness/native.mjs';
import { clickAt, enterWorkspace, screenPoint } from './desktop-fixtures.mjs';
import { padStopwatch, soxSine } from './pad-fixtures.mjs';
import { deckTrack, startDeckProgram, stopDeckProgram } from './sound-fixtures.mjs';
import { toneWindows } from './tone-fixtures.mjs';

const PAD_FREQ = 1000;

let program;
let desktop;
let app;
let recorder;
let dir;
before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'halvix-long-'));
  // A window manager, so the pad can be clicked on the screen.
  program = await startDeckProgram({ windowManager: true });
  ({ desktop, app, recorder } = program);
  await enterWorkspace(app);
});
after(async () => {
  await stopDeckProgram(program ?? {});
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test('a pad clicked while an hour-long track loads is heard before the load ends', async () => {
  const pad = join(dir, 'pad.wav');
  soxSine(pad, 0.3, PAD_FREQ);
  // Puts the tone on pad 1; one click ahead decodes it, so the one measured only plays it.
  const warm = await padStopwatch({ app, desktop, recorder }, pad, PAD_FREQ);
  assert.notEqual(await warm(), null, 'the pad sounds with the deck idle');
  const long = join(dir, 'hour.wav');
  soxSine(long, 3600, 220);
  await app.run((track) => {
    const { musicPlayer, preloadTrackBuffer } = window.__halvixDeck;
    musicPlayer.vinylStartTime = 0;
    window.__wholeIn = false;
    void musicPlayer.load(track, true);
    void preloadTrackBuffer(track.url).then(() => (window.__wholeIn = true));
  }, deckTrack(long, 3600));
  // The deck sounds from the track's head while the rest of the file is still on its way.
  await waitFor(() => app.run(() => window.__halvixDeck.musicPlayer.getState() === 'playing'), {
    what: 'the head playing',
    timeout: 60000,
  });
  const point = await screenPoint(desktop, app, '[data-pad-position="0"]');
  await clickAt(desktop, point);
  const clicked = recorder.mark();
  await waitFor(
    () => toneWindows(recorder.pcm(clicked, recorder.mark()), [PAD_FREQ], 10).some((w) => w.levels[0] > 0.05),
    { what: 'the pad heard', timeout: 60000, interval: 20 },
  );
  assert.equal(await app.run(() => window.__wholeIn), false, 'the pad was heard only once the load had ended');
  await app.run(() => window.__halvixDeck.musicPlayer.stop());
});
