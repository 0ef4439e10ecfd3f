// A track's road into sound in the real program, heard on PulseAudio's null sink: a track never decoded
// before sounds from its head and plays on across the whole file's takeover without a gap or a step. A
// WAV, and an M4A as ffmpeg writes it, with its index behind the samples.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor } from '../harness/native.mjs';
import { enterWorkspace } from './desktop-fixtures.mjs';
import { deckTrack, startDeckProgram, stopDeckProgram } from './sound-fixtures.mjs';
import { RATE, sineWav, toneWindows } from './tone-fixtures.mjs';
import { ffmpeg } from '../harness/wav.mjs';

const FREQ = 500;
// A quiet tone straight to the output: a window without it is a stretch the sink lost on a loaded
// machine (every sound held back), not a gap the deck left.
const REFERENCE = 1700;
// Windows of 10 ms either side of the seam's estimated place that are looked at.
const SPAN = 8;

let program;
let app;
let recorder;
let dir;
before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'halvix-road-'));
  program = await startDeckProgram();
  ({ app, recorder } = program);
  await enterWorkspace(app);
  await app.run((freq) => {
    const { musicPlayer } = window.__halvixDeck;
    musicPlayer.vinylStartTime = 0;
    const ctx = musicPlayer.context();
    const tone = ctx.createOscillator();
    const level = ctx.createGain();
    tone.frequency.value = freq;
    level.gain.value = 0.02;
    tone.connect(level).connect(ctx.destination);
    tone.start();
    return ctx.resume();
  }, REFERENCE);
});
after(async () => {
  await stopDeckProgram(program ?? {});
  if (dir) rmSync(dir, { recursive: true, force: true });
});

/**
 * Until the deck's tone has left the recording: a test's mark taken while the one before it still drains
 * to the sink would take that tail for the new track's first sound.
 */
const deckQuiet = () =>
  waitFor(
    () => {
      const end = recorder.mark();
      const windows = toneWindows(recorder.pcm(Math.max(0, end - RATE * 4 * 0.1), end), [FREQ], 10);
      return windows.length >= 8 && windows.every((w) => w.levels[0] < 0.005);
    },
    { what: 'the deck quiet on the sink', interval: 50 },
  );

/** Loads the file at `path` as the library's play does, the length known from its tags. */
const play = (path, seconds) =>
  app.run((track) => void window.__halvixDeck.musicPlayer.load(track, true), deckTrack(path, seconds));

const KINDS = [
  ['WAV', (wav) => wav],
  [
    'M4A',
    (wav) => {
      const m4a = wav.replace(/\.wav$/, '.m4a');
      ffmpeg('-i', wav, '-c:a', 'aac', '-b:a', '192k', m4a);
      return m4a;
    },
  ],
];

for (const [kind, make] of KINDS)
  test(`an uncached ${kind} sounds from its head and plays on across the takeover with no gap and no step`, async () => {
    // Twice the shortest head: the whole is read and decoded well before the head runs out.
    const wav = join(dir, `sine-${kind}.wav`);
    writeFileSync(wav, sineWav(FREQ, 20));
    const path = make(wav);
    await deckQuiet();
    const mark = recorder.mark();
    await play(path, 20);
    // The deck sounds before the whole is there: its buffer is the head's, and the track is as long as the whole.
    const onHead = await waitFor(
      () =>
        app.run(() => {
          const p = window.__halvixDeck.musicPlayer;
          return p.getState() === 'playing' && { whole: p.getBuffer() !== null, duration: p.getDuration() };
        }),
      { what: 'the deck playing' },
    );
    assert.deepEqual(onHead, { whole: false, duration: 20 });
    // The position at which the whole took over, where the head's source stopped and the whole's started.
    const seam = await waitFor(
      () =>
        app.run(() => {
          const p = window.__halvixDeck.musicPlayer;
          return p.getBuffer() !== null && p.source?.buffer === p.getBuffer() && p.pausedAt;
        }),
      { what: 'the whole to take over', timeout: 30000, interval: 20 },
    );
    assert.ok(seam > 0.1 && seam < 9.9, `the whole took over at ${seam} s, while the head played`);
    await waitFor(() => app.run((t) => window.__halvixDeck.musicPlayer.getCurrentTime() > t + 1, seam), {
      what: 'a second past the seam',
    });
    await app.run(() => window.__halvixDeck.musicPlayer.stop());

    const pcm = recorder.pcm(mark, recorder.mark());
    const windows = toneWindows(pcm, [FREQ, REFERENCE], 10);
    const lost = windows.map((w) => w.levels[1] < 0.005);
    const first = windows.findIndex((w) => w.levels[0] > 0.05);
    assert.ok(first >= 0, 'the track was heard');
    // The seam's window: `seam` seconds of windows after the first one, those the sink lost not counted.
    let at = first;
    for (let heard = 0; heard < Math.round(seam * 100) && at < windows.length; at++) {
      if (!lost[at]) heard++;
    }
    // Around the seam, the tone at one level window by window, and sample by sample no step larger than the
    // sine's own steepest one (a seam a frame or more off, or a gap, jumps further).
    const around = windows.slice(at - SPAN, at + SPAN).filter((_, i) => !lost[at - SPAN + i]);
    const levels = around.map((w) => w.levels[0]).sort((a, b) => a - b);
    const median = levels[Math.floor(levels.length / 2)];
    const low = around.flatMap((w) =>
      w.levels[0] > median * 0.9 ? [] : [`${(w.at * 1000).toFixed(0)} ms: ${w.levels[0].toFixed(3)}`],
    );
    assert.deepEqual(low, [], `windows around the seam that fall away (the tone at ${median.toFixed(3)})`);
    // The reference adds its own steepest step, 0.02 x 2 sin(pi 1700 / 44100).
    const steepest = median * 2 * Math.sin((Math.PI * FREQ) / RATE) + 0.005;
    let worst = 0;
    for (let w = at - SPAN; w < at + SPAN; w++) {
      if (lost[w] || lost[w - 1]) continue;
      for (let i = w * 441 * 4; i < (w + 1) * 441 * 4; i += 4) {
        worst = Math.max(worst, Math.abs(pcm.readInt16LE(i) - pcm.readInt16LE(i - 4)) / 32768);
      }
    }
    assert.ok(
      worst < steepest * 1.5,
      `largest step around the seam ${worst}, the sine's steepest ${steepest}`,
    );
  });
