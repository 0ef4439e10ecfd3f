// The deck's timing in the real program, heard on the null sink window by window: a queue of three tone
// tracks nobody decoded before, crossfaded in order, once with the window shown and once minimised for the
// whole run (no animation frames); "none" between two decoded tracks without a window of silence; a sine
// sought and stopped without a click; a track on repeat one heard and shown coming round; and a cut MP3
// played over a sounding track, which goes on while the panel says what failed.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchApp, startDesktop, stopApp, waitFor } from '../harness/native.mjs';
import { ffmpeg, pcmWav } from '../harness/wav.mjs';
import { enterWorkspace, windowId, wmState } from './desktop-fixtures.mjs';
import { queueFiles, startRecorder } from './sound-fixtures.mjs';
import { storesReady } from './state-fixtures.mjs';
import { RATE, sineWav, toneRuns, toneWindows } from './tone-fixtures.mjs';

// Low, Mid and High for the deck, and a quiet reference tone straight to the output, which tells a stretch
// the sink lost (an underrun of a loaded machine, every tone gone) from a gap the deck left.
const FREQS = [400, 700, 1100];
const REFERENCE = 1700;
const SECONDS = 8;
const BYTES_PER_SECOND = RATE * 4;

let desktop;
let app;
let recorder;
let dir;
before(async () => {
  desktop = await startDesktop({ windowManager: true });
  recorder = await startRecorder(desktop.env);
  app = await launchApp(desktop);
  await app.ready(30000);
  await storesReady(app);
  await enterWorkspace(app);
  dir = app.profile.home;
  await app.run(() => {
    // The stored setting reaches the deck at start and from the settings view only: the deck's own value
    // is set too, or every track would spin up from a standstill (its first tenth of a second inaudible,
    // then sweeping through the other tones' pitches).
    window.__halvixStores.useSettings.getState().set('vinylStartTime', 0);
    window.__halvixDeck.musicPlayer.vinylStartTime = 0;
    document.querySelector('[data-nav="library"]').click();
  });
  await waitFor(() => app.run(() => !!document.querySelector('[data-panel="transport"]')), {
    what: 'the transport panel',
  });
  await app.run((freq) => {
    const ctx = window.__halvixDeck.musicPlayer.context();
    const tone = ctx.createOscillator();
    const level = ctx.createGain();
    tone.frequency.value = freq;
    level.gain.value = 0.05;
    tone.connect(level).connect(ctx.destination);
    tone.start();
    window.__reference = level;
  }, REFERENCE);
});
after(async () => {
  recorder?.stop();
  await stopApp({ desktop, app });
});

let made = 0;
/** Fresh tone files (paths the deck has never read) of `FREQS[i]` for each i, `seconds` long. */
function tones(indexes, seconds = SECONDS) {
  return indexes.map((i) => {
    const path = join(dir, `tone-${made++}-${FREQS[i]}.wav`);
    writeFileSync(path, sineWav(FREQS[i], seconds));
    return path;
  });
}

const queueUp = (paths, mode) => queueFiles(app, paths, mode);

/** Plays the first queue row as a click does; answers the recording's mark just before. */
async function playFirstRow() {
  const from = recorder.mark();
  await app.run(() => document.querySelector('[data-row-id] [data-row-title]').click());
  return from;
}

/** Waits until the deck plays `path` past `seconds`, on the page's own clock (no frame needed). */
const playingPast = (path, seconds, timeout = 40000) =>
  waitFor(
    () =>
      app.run(
        (path, seconds) => {
          const p = window.__halvixDeck.musicPlayer;
          return p.track?.url === path && p.getState() === 'playing' && p.getCurrentTime() > seconds;
        },
        path,
        seconds,
      ),
    { what: `${path} past ${seconds} s`, timeout },
  );

/**
 * The deck's tone levels per 50 ms window recorded from `from` to now. A window without the reference
 * tone was lost on the way to the sink: it takes the levels of the window before it.
 */
function deckWindows(from) {
  const windows = toneWindows(recorder.pcm(from, recorder.mark()), [...FREQS, REFERENCE]);
  let last = FREQS.map(() => 0);
  return windows.map((w) => {
    if (w.levels[FREQS.length] > 0.005) last = w.levels.slice(0, FREQS.length);
    return { at: w.at, levels: last };
  });
}

/** Runs of sounding tones recorded from `from` to now, leading and trailing silence left out. */
function runsSince(from) {
  const runs = toneRuns(deckWindows(from));
  while (runs[0]?.tones === '') runs.shift();
  while (runs.at(-1)?.tones === '') runs.pop();
  return runs;
}

/** Low into Mid into High, each pair heard together for about the transition's 2 s. */
function assertCrossfadedInOrder(runs, what) {
  assert.deepEqual(
    runs.map((r) => r.tones),
    ['0', '0+1', '1', '1+2', '2'],
    `${what}: ${JSON.stringify(runs)}`,
  );
  for (const both of [runs[1], runs[3]]) {
    assert.ok(
      Math.abs(both.seconds - 2) <= 0.5,
      `${what}: both heard ${both.seconds} s (${JSON.stringify(runs)})`,
    );
  }
}

async function crossfadeThree() {
  const paths = tones([0, 1, 2]);
  await queueUp(paths, 'crossfade');
  const from = await playFirstRow();
  await playingPast(paths[2], 3, 60000);
  await app.run(() => window.__halvixDeck.musicPlayer.stop());
  return runsSince(from);
}

test('a queue of three tracks none of which was decoded crossfades through all three in order', async () => {
  assertCrossfadedInOrder(await crossfadeThree(), 'shown');
});

test('the same queue with the window minimised for the whole run plays the same show', async () => {
  const id = await windowId(desktop, app);
  await desktop.exec('xdotool', ['windowminimize', id]);
  await waitFor(async () => (await wmState(desktop, app)).includes('_NET_WM_STATE_HIDDEN'), {
    what: 'the window minimised',
  });
  try {
    // The page draws no frames while minimised: the deck cannot lean on them.
    const frames = await app.run(
      () =>
        new Promise((resolve) => {
          let n = 0;
          const count = () => {
            n++;
            requestAnimationFrame(count);
          };
          requestAnimationFrame(count);
          setTimeout(() => resolve(n), 1000);
        }),
    );
    const runs = await crossfadeThree();
    assertCrossfadedInOrder(runs, `minimised (${frames} frames a second)`);
  } finally {
    await desktop.exec('wmctrl', ['-i', '-a', id]);
  }
});

test('"none" leaves no window of silence between two decoded tracks', async () => {
  const [a, b] = tones([0, 1], 4);
  await queueUp([a, b], 'none');
  await app.run(
    async (paths) => {
      const { preloadTrackBuffer } = window.__halvixDeck;
      for (const p of paths) await preloadTrackBuffer(p);
    },
    [a, b],
  );
  const from = await playFirstRow();
  await playingPast(b, 1.5);
  await app.run(() => window.__halvixDeck.musicPlayer.stop());
  const runs = runsSince(from);
  assert.deepEqual(
    runs.map((r) => r.tones),
    ['0', '1'],
    `none: ${JSON.stringify(runs)}`,
  );
});

test('a sine sought about and stopped shows no sample step larger than a ramp gives', async () => {
  const path = join(dir, 'low-sine.wav');
  writeFileSync(
    path,
    pcmWav({
      frames: 10 * RATE,
      rate: RATE,
      sample: (i) => 0.5 * Math.sin((2 * Math.PI * 100 * i) / RATE),
    }),
  );
  await app.run(async (path) => {
    const { musicPlayer } = window.__halvixDeck;
    musicPlayer.stop();
    const record = {
      id: path,
      title: 'low',
      artist: '',
      album: '',
      durationSec: 0,
      category: 'imported',
      bpm: 120,
      key: '',
    };
    await musicPlayer.load({ ...record, url: path, source: 'imported' }, true);
  }, path);
  await playingPast(path, 0.5);
  // The reference's own steps would hide the sine's; lost stretches are found as exact silence instead.
  await app.run(() => (window.__reference.gain.value = 0));
  const mark0 = recorder.mark();
  await waitFor(() => recorder.mark() > mark0 + 0.2 * BYTES_PER_SECOND, { what: 'the reference gone' });
  const from = recorder.mark();
  // Jumps to positions whose phase differs from where the sine was: each would step without a ramp.
  for (const to of [3.1234, 6.0071, 1.5555, 8.2468]) {
    await app.run((to) => window.__halvixDeck.musicPlayer.seek(to), to);
    const mark = recorder.mark();
    await waitFor(() => recorder.mark() > mark + 0.3 * BYTES_PER_SECOND, {
      what: 'sound after the seek',
    });
  }
  await app.run(() => window.__halvixDeck.musicPlayer.stop());
  const mark = recorder.mark();
  await waitFor(() => recorder.mark() > mark + 0.5 * BYTES_PER_SECOND, {
    what: 'the capture after the stop',
  });
  const pcm = recorder.pcm(from, recorder.mark());
  const frames = Math.floor(pcm.length / 4);
  const left = Float64Array.from({ length: frames }, (_, i) => pcm.readInt16LE(i * 4) / 32768);
  // A stretch the sink lost is exact silence of some length; its edges are not the deck's steps.
  const lost = new Uint8Array(frames);
  for (let i = 0, run = 0; i <= frames; i++) {
    if (i < frames && left[i] === 0) {
      run++;
      continue;
    }
    if (run >= 32) lost.fill(1, Math.max(0, i - run - 1), Math.min(frames, i + 1));
    run = 0;
  }
  let peak = 0;
  let step = 0;
  for (let i = 1; i < frames; i++) {
    peak = Math.max(peak, Math.abs(left[i]));
    if (!lost[i] && !lost[i - 1]) step = Math.max(step, Math.abs(left[i] - left[i - 1]));
  }
  await app.run(() => (window.__reference.gain.value = 0.05));
  assert.ok(peak > 0.05, `the sine was heard: peak ${peak}`);
  // The sine's own steepest step is peak x 2 pi 100 / 44100 (peak / 70); a 5 ms ramp adds peak / 220 and
  // two crossing sources twice that. A jump without one would step by up to twice the peak.
  assert.ok(step < peak / 15, `largest step ${step.toFixed(4)} for a peak of ${peak.toFixed(4)}`);
});

test('repeat one brings a track round, heard from its start again, and its position with it', async () => {
  // Low for 2 s, then Mid for 2 s: what is heard tells where the deck is.
  const path = join(dir, `round-${made++}.wav`);
  const freq = (i) => (i < 2 * RATE ? FREQS[0] : FREQS[1]);
  writeFileSync(
    path,
    pcmWav({
      frames: 4 * RATE,
      rate: RATE,
      sample: (i) => 0.5 * Math.sin((2 * Math.PI * freq(i) * i) / RATE),
    }),
  );
  await queueUp([path], 'none');
  const repeat = (mode) =>
    app.run((mode) => {
      window.__halvixStores.useSettings.getState().set('repeatMode', mode);
      window.__halvixDeck.musicPlayer.setRepeat(mode);
    }, mode);
  await repeat('one');
  try {
    const from = await playFirstRow();
    const runs = await waitFor(
      () => {
        const runs = runsSince(from);
        return runs.length >= 3 && runs[2].tones === '0' && runs[2].seconds >= 0.3 && runs;
      },
      { what: 'the track heard once round', timeout: 30000, interval: 100 },
    );
    assert.deepEqual(
      runs.slice(0, 3).map((r) => r.tones),
      ['0', '1', '0'],
      JSON.stringify(runs),
    );
    const deck = await app.run(() => {
      const p = window.__halvixDeck.musicPlayer;
      return { state: p.getState(), at: p.getCurrentTime(), of: p.getDuration() };
    });
    assert.equal(deck.state, 'playing');
    assert.ok(deck.at < deck.of - 0.1, `the position came round: ${deck.at} s of ${deck.of} s`);
  } finally {
    await repeat('none');
    await app.run(() => window.__halvixDeck.musicPlayer.stop());
  }
});

test('Play on a cut MP3 while a track plays keeps that track heard and shows the failure', async () => {
  const [sounding] = tones([1], 30);
  const whole = join(dir, 'whole.mp3');
  ffmpeg('-i', tones([0], 6)[0], '-c:a', 'libmp3lame', '-b:a', '128k', whole);
  // The header frame, which claims 6 s, and hardly any audio after it.
  const cut = join(dir, 'cut.mp3');
  writeFileSync(cut, readFileSync(whole).subarray(0, 600));
  await queueUp([sounding], 'none');
  await playFirstRow();
  await playingPast(sounding, 0.5);
  await app.run((cut) => {
    window.__halvixStores.useLibrary.getState().addTracks([
      {
        id: cut,
        title: 'Cut',
        artist: '',
        album: '',
        durationSec: 6,
        bpm: 0,
        url: cut,
        source: 'imported',
        addedAt: 1,
      },
    ]);
  }, cut);
  const from = recorder.mark();
  // Play from the library row, as the operator would.
  await app.run((cut) => {
    const row = document.querySelector(`[data-track-id="${CSS.escape(cut)}"]`);
    row.querySelector('[aria-label="Play"]').click();
  }, cut);
  const shown = await waitFor(
    () =>
      app.run(
        () => document.querySelector('[data-panel="transport"] [data-part="load-failure"]')?.textContent,
      ),
    { what: 'the failure on the panel', timeout: 20000 },
  );
  assert.match(shown, /cut\.mp3/);
  const mark = recorder.mark();
  await waitFor(() => recorder.mark() > mark + 1.5 * BYTES_PER_SECOND, {
    what: 'a stretch of sound after it',
  });
  const quiet = deckWindows(from).filter((w) => w.levels[1] < 0.01);
  assert.deepEqual(quiet, [], 'the sounding track was heard throughout');
  assert.equal(await app.run(() => window.__halvixDeck.musicPlayer.track?.url), sounding);
  await app.run(() => window.__halvixDeck.musicPlayer.stop());
});
