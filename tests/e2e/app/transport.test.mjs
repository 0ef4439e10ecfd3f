// The music deck from end to end in the real program, as a new user would try it: a folder of three tone
// tracks imported with "Folder", queued from the track menu and played from the queue, through each
// transition mode, heard window by window on the null sink; then the settings view opened while a track
// plays, which leaves its end to silence.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, startDesktop, stopApp, waitFor } from '../harness/native.mjs';
import { enterWorkspace } from './desktop-fixtures.mjs';
import { SILENCE, listen, listenUntil, startRecorder } from './sound-fixtures.mjs';
import { storesReady } from './state-fixtures.mjs';
import { sineWav, toneRuns, toneWindows } from './tone-fixtures.mjs';

// Low, Mid and High: tone 0, 1 and 2 of the analysis, each a whole number of cycles in a 50 ms window.
const TONES = [
  ['Low', 400],
  ['Mid', 700],
  ['High', 1100],
];
const FREQS = TONES.map(([, f]) => f);
const TRACK_SECONDS = 12;

let desktop;
let app;
let recorder;
let dir;
before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'halvix-deck-'));
  for (const [name, freq] of TONES) writeFileSync(join(dir, `${name}.wav`), sineWav(freq, TRACK_SECONDS));
  desktop = await startDesktop();
  recorder = await startRecorder(desktop.env);
  app = await launchApp(desktop, { env: { SHELL_TEST_DIALOG_ANSWER: JSON.stringify(dir) } });
  await app.ready(30000);
  await storesReady(app);
  await enterWorkspace(app);
});
after(async () => {
  recorder?.stop();
  await stopApp({ desktop, app });
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const clickButton = (text) =>
  app.run(
    (t) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === t).click(),
    text,
  );
const nav = (view) => app.run((v) => document.querySelector(`[data-nav="${v}"]`).click(), view);

/**
 * Clicks a transport button. Answers the recording's position before the call, and `lag`, the seconds the
 * call took: the click happened somewhere inside them, so a busy machine's late delivery is not a late deck.
 */
async function press(label) {
  const at = recorder.mark();
  await app.run(
    (l) => document.querySelector(`[data-panel="transport"] button[aria-label="${l}"]`).click(),
    label,
  );
  return { at, lag: (recorder.mark() - at) / (44100 * 4) };
}

/** Waits until the deck plays `title` and is past `seconds` into it. */
const playingPast = (title, seconds) =>
  waitFor(
    () =>
      app.run(
        (t, s) => {
          const p = window.__halvixDeck.musicPlayer;
          return p.track?.title === t && p.getState() === 'playing' && p.getCurrentTime() > s;
        },
        title,
        seconds,
      ),
    { what: `${title} past ${seconds} s`, timeout: 30000 },
  ).catch(async (e) => {
    // What the deck and the queue held instead.
    const seen = await app.run(() => {
      const p = window.__halvixDeck.musicPlayer;
      const s = window.__halvixStores.usePlaylists.getState();
      return {
        title: p.track?.title,
        state: p.getState(),
        time: p.getCurrentTime(),
        queue: p.queueIndex,
        stored: s.queueIndex,
        mode: p.transitionMode,
      };
    });
    throw new Error(`${e.message}: ${JSON.stringify(seen)}`);
  });

async function setMode(name) {
  for (let i = 0; i < 3; i++) {
    const shown = await app.run(() => document.querySelector('[aria-label="Transition Mode"]').textContent);
    if (shown === name) return;
    await app.run(() => document.querySelector('[aria-label="Transition Mode"]').click());
  }
  throw new Error(`no transition mode ${name}`);
}

/**
 * The runs of sounding tones recorded from `from` to now, leading silence left out. A short silence between
 * two runs of the same tones is a stretch a loaded machine's sink lost, not the deck: the runs are joined.
 */
function runsSince(from) {
  const runs = toneRuns(toneWindows(recorder.pcm(from, recorder.mark()), FREQS));
  while (runs[0]?.tones === '') runs.shift();
  for (let i = 1; i + 1 < runs.length; i++) {
    if (runs[i].tones !== '' || runs[i].seconds > 0.5 || runs[i - 1].tones !== runs[i + 1].tones) continue;
    runs[i - 1].seconds = Number((runs[i - 1].seconds + runs[i].seconds + runs[i + 1].seconds).toFixed(2));
    runs.splice(i, 2);
    i--;
  }
  return runs;
}

/** `seconds` (counted from before the press's call) lies inside the call or at most 0.6 s after it. */
const soonAfter = (seconds, pressed, what) =>
  assert.ok(
    seconds >= -0.1 && seconds <= pressed.lag + 0.6,
    `${what}: ${seconds} s after the call began, which took ${pressed.lag} s`,
  );

const near = (value, wanted, tolerance, what) =>
  assert.ok(Math.abs(value - wanted) <= tolerance, `${what}: ${value} s, wanted about ${wanted} s`);

/** A run of both tones, about two seconds long, between the one going and the one coming. */
function assertOverlap(runs, going, coming, what) {
  const both = [going, coming].sort().join('+');
  assert.deepEqual(
    runs.map((r) => r.tones),
    [String(going), both, String(coming)],
    `${what}: ${JSON.stringify(runs)}`,
  );
  near(runs[1].seconds, 2, 0.5, `${what}, both sounding (${JSON.stringify(runs)})`);
  return runs[1];
}

test('a queued folder of tones through crossfade, fade and none, and a track left to end in Settings', async () => {
  await nav('settings');
  // No vinyl start: a spin-up sweeps a tone through the others' pitches.
  await app.run(() => window.__halvixStores.useSettings.getState().set('vinylStartTime', 0));
  await waitFor(() => app.run(() => window.__halvixDeck.musicPlayer.vinylStartTime === 0), {
    what: 'the deck without a vinyl start',
  });
  await nav('library');
  await clickButton('Folder');
  await waitFor(() => app.run(() => window.__halvixStores.useLibrary.getState().tracks.length === 3), {
    what: 'the folder in the library',
    timeout: 30000,
  });
  for (const [title] of TONES) {
    await app.run((t) => {
      const row = [...document.querySelectorAll('[data-track-id]')].find((r) => r.textContent.includes(t));
      const box = row.getBoundingClientRect();
      row.dispatchEvent(
        new MouseEvent('contextmenu', {
          bubbles: true,
          cancelable: true,
          clientX: box.x + 10,
          clientY: box.y + 5,
        }),
      );
    }, title);
    await app.run(() =>
      [...document.querySelectorAll('[role="menu"] button')]
        .find((b) => b.textContent === 'Add to Queue')
        .click(),
    );
  }
  const titles = await app.run(() => {
    const { tracks } = window.__halvixStores.useLibrary.getState();
    return window.__halvixStores.usePlaylists
      .getState()
      .queue.map((id) => tracks.find((t) => t.id === id).title);
  });
  assert.deepEqual(titles, ['Low', 'Mid', 'High']);

  // CROSSFADE at 2 s: the end of Low runs into Mid; Next brings High in, Previous Mid again.
  await setMode('CROSSFADE');
  assert.equal(await app.run(() => window.__halvixStores.useSettings.getState().transitionDuration), 2);
  const started = recorder.mark();
  await app.run(() => document.querySelector('[data-row-id] [data-row-title]').click());
  await playingPast('Mid', 3);
  assertOverlap(runsSince(started), 0, 1, 'Low into Mid at its end');

  let pressed = await press('Next');
  await playingPast('High', 3);
  let runs = runsSince(pressed.at);
  soonAfter(assertOverlap(runs, 1, 2, 'Next: Mid into High').at, pressed, 'High begins after the press');

  pressed = await press('Previous');
  await playingPast('Mid', 3);
  runs = runsSince(pressed.at);
  soonAfter(assertOverlap(runs, 2, 1, 'Previous: High into Mid').at, pressed, 'Mid begins after the press');

  // FADE: Next lets Mid fall to silence over about 2 s, and High begins about 1.9 s after the press. The
  // times count from where the fade is first heard (a tenth down, about 0.2 s in), not from the call.
  await setMode('FADE');
  pressed = await press('Next');
  await playingPast('High', 2.5);
  const windows = toneWindows(recorder.pcm(pressed.at, recorder.mark()), FREQS);
  const full = windows[0].levels[1];
  const level = (at, tone) => windows.find((w) => w.at >= at).levels[tone];
  const fadeHeard = windows.find((w) => w.levels[1] < 0.9 * full).at;
  soonAfter(fadeHeard - 0.2, pressed, 'the fade begins after the press');
  const click = fadeHeard - 0.2;
  const fading = level(click + 1, 1) / full;
  assert.ok(fading > 0.3 && fading < 0.7, `Mid halfway down its fade after 1 s: ${fading}`);
  // Down by 20 dB: the load at 1.9 s takes the last 5 % of the fade over with its own ramp.
  const midGone = windows.find((w) => w.at > click + 0.5 && w.levels[1] < 0.1 * full).at;
  const highCame = windows.find((w) => w.levels[2] > 0.01).at;
  near(midGone - click, 1.8, 0.4, 'Mid down to a tenth');
  near(highCame - click, 1.9, 0.5, 'High begins');

  // NONE: Previous brings Mid back, and its natural end High, each without a window holding both.
  await setMode('NONE');
  pressed = await press('Previous');
  await playingPast('Mid', 1);
  await playingPast('High', 1);
  runs = runsSince(pressed.at).filter((r) => r.tones !== '');
  assert.deepEqual(
    runs.map((r) => r.tones),
    ['2', '1', '2'],
    `none: ${JSON.stringify(runs)}`,
  );

  // Settings unmounts the panel: Mid sounds on, and its end leaves silence with High not loaded.
  await press('Previous');
  await playingPast('Mid', 0.5);
  const queueIndex = await app.run(() => window.__halvixStores.usePlaylists.getState().queueIndex);
  await nav('settings');
  await waitFor(() => app.run(() => !document.querySelector('[data-panel="transport"]')), {
    what: 'the panel to go',
  });
  const during = toneWindows(recorder.pcm(recorder.mark() - 4 * 44100, recorder.mark()), FREQS);
  assert.ok(
    during.some((w) => w.levels[1] > 0.01),
    'Mid sounds on in Settings',
  );
  await waitFor(() => app.run(() => window.__halvixDeck.musicPlayer.getState() === 'stopped'), {
    what: 'Mid to end',
    timeout: 20000,
  });
  const after = await listenUntil(recorder, (rms) => rms < SILENCE, { ms: 200 });
  assert.ok(after < SILENCE, `silence after the end: RMS ${after}`);
  assert.ok((await listen(recorder, 1000)) < SILENCE, 'still silent: nothing was loaded');
  assert.deepEqual(
    await app.run(() => {
      const { usePlaylists } = window.__halvixStores;
      return [window.__halvixDeck.musicPlayer.track.title, usePlaylists.getState().queueIndex];
    }),
    ['Mid', queueIndex],
  );
  await nav('library');
  await waitFor(
    () =>
      app.run(() => !!document.querySelector('[data-panel="transport"] button[aria-label="Play (Space)"]')),
    { what: 'the play icon' },
  );
});
