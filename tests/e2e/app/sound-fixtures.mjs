// Sound fixtures for the real-program tests: a test tone, and a recorder of what PulseAudio's null sink
// plays, measured as RMS between marks.
import { spawn } from 'node:child_process';
import { launchApp, sleep, startDesktop, stopApp, waitFor } from '../harness/native.mjs';
import { storesReady } from './state-fixtures.mjs';

export const SILENCE = 0.002;

export { toneWav } from '../harness/wav.mjs';

/**
 * Records the null sink without a break for the whole test, so that no measured window is lost to the
 * second or so PulseAudio takes before a new recording delivers data. `mark()` is a position in the stream.
 */
export async function startRecorder(env) {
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
    /** The raw stereo 16-bit samples recorded between two marks. */
    pcm: (from, to) => Buffer.concat(chunks).subarray(from - (from % 4), to - (to % 4)),
    stop: () => rec.kill('SIGINT'),
  };
}

/**
 * Measures what the sink plays in back-to-back windows of `ms` milliseconds until one satisfies `wanted`, for
 * at most `timeout` milliseconds; answers that window's RMS, or the last one's when none did.
 */
export async function listenUntil(recorder, wanted, { ms = 100, timeout = 10000 } = {}) {
  const end = Date.now() + timeout;
  let from = recorder.mark();
  for (;;) {
    await sleep(ms);
    const to = recorder.mark();
    const rms = recorder.rms(from, to);
    if (wanted(rms) || Date.now() >= end) return rms;
    from = to;
  }
}

/** The RMS of what the sink plays during the next `ms` milliseconds. */
export async function listen(recorder, ms) {
  const from = recorder.mark();
  await sleep(ms);
  return recorder.rms(from, recorder.mark());
}

/**
 * The program on a fresh desktop (`options` for `startDesktop`, a window manager say) with its sound
 * recorded, once its stores and its deck are up.
 */
export async function startDeckProgram(options = {}) {
  const desktop = await startDesktop(options);
  const recorder = await startRecorder(desktop.env);
  const app = await launchApp(desktop);
  await app.ready(30000);
  await storesReady(app);
  await waitFor(() => app.run(() => !!window.__halvixDeck), { what: 'the deck' });
  return { desktop, recorder, app };
}

/** A deck track record of the file at `path`, as a library track gives it: its length and a tempo known. */
export const deckTrack = (path, seconds) => ({
  id: path,
  title: path.slice(path.lastIndexOf('/') + 1),
  artist: '',
  album: '',
  durationSec: seconds,
  category: 'imported',
  bpm: 120,
  key: '',
  url: path,
  source: 'imported',
});

export async function stopDeckProgram({ desktop, recorder, app }) {
  recorder?.stop();
  await stopApp({ desktop, app });
}

/**
 * The files at `paths` as library tracks (each with a tempo, so no guess runs) and the play queue, as an
 * import and the track menu leave them, the deck stopped and in transition `mode`.
 */
export const queueFiles = (app, paths, mode = 'none', duration = 2) =>
  app.run(
    (paths, mode, duration) => {
      const { useLibrary, usePlaylists, useSettings } = window.__halvixStores;
      window.__halvixDeck.musicPlayer.stop();
      useSettings.getState().set('transitionMode', mode);
      useSettings.getState().set('transitionDuration', duration);
      useLibrary.getState().addTracks(
        paths.map((url) => ({
          id: url,
          title: url.slice(url.lastIndexOf('/') + 1),
          artist: '',
          album: '',
          durationSec: 0,
          bpm: 120,
          url,
          source: 'imported',
          addedAt: 1,
        })),
      );
      usePlaylists.getState().setQueue(paths, 0);
    },
    paths,
    mode,
    duration,
  );
