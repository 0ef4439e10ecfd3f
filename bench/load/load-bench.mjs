// Loading tracks into the deck in the real program, heard on PulseAudio's null sink (its monitor recorded
// throughout; a sound's start is the first 10 ms window over a threshold). Run by hand:
//   node bench/load/load-bench.mjs            the full run (about 25 minutes)
//   node bench/load/load-bench.mjs --smoke    tiny inputs, a minute or two (also BENCH_SMOKE=1)
//   node bench/load/load-bench.mjs --queue    the crossfaded queue alone, the deck's state logged as it goes
//                                             (--queue-seconds=N for a shorter queue)
//   node bench/load/load-bench.mjs --clicks   click to first sound alone (five-minute files, a few minutes)
//   node bench/load/load-bench.mjs --long     the 60-minute WAV and MP3 loads alone
//
// It reports:
// - click to first sound (the library's play of a track: `musicPlayer.load(track, true)`, vinyl start off)
//   for five-minute WAV, MP3, FLAC, Ogg Vorbis and M4A files made at run time, uncached (a path not read
//   before) and cached (the same path again), with the anchor of an oscillator started the same way;
// - for a 60-minute WAV and MP3: the longest gap between two turns of the page's task loop from the click
//   until the whole track and both waveforms' peaks are there, and the latency of pad 1
//   clicked on the screen (xdotool) every 1.5 s meanwhile (its 1 kHz tone found in the recording);
// - in a program started afresh, the web process's memory after eleven five-minute tracks loaded in turn,
//   and its peak over a 12-minute crossfaded queue with pad 1 fired every 20 s, and every stretch of exact
//   silence of 5 ms or more inside the music of that run, with the second it began at (after the queue's
//   first sound).
import { mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, sleep, startDesktop, stopApp, waitFor } from '../../tests/e2e/harness/native.mjs';
import { webProcessPids } from '../../tests/e2e/harness/procs.mjs';
import { clickAt, enterWorkspace, screenPoint } from '../../tests/e2e/app/desktop-fixtures.mjs';
import { startRecorder } from '../../tests/e2e/app/sound-fixtures.mjs';
import { storesReady } from '../../tests/e2e/app/state-fixtures.mjs';
import { padStopwatch, soxSine } from '../../tests/e2e/app/pad-fixtures.mjs';
import { ffmpeg } from '../../tests/e2e/harness/wav.mjs';

const SMOKE = process.argv.includes('--smoke') || process.env.BENCH_SMOKE === '1';
const TRACK_SECONDS = SMOKE ? 20 : 300;
const LONG_SECONDS = SMOKE ? 60 : 3600;
const MEMORY_TRACKS = SMOKE ? 3 : 11;
const QUEUE_ONLY = process.argv.includes('--queue');
const CLICKS_ONLY = process.argv.includes('--clicks');
const LONG_ONLY = process.argv.includes('--long');
const queueArg = process.argv.find((a) => a.startsWith('--queue-seconds='));
const QUEUE_SECONDS = queueArg ? Number(queueArg.split('=')[1]) : SMOKE ? 30 : 720;
const RUNS = SMOKE ? 1 : 3;
// The most a long track's load and analysis is given before it is reported as timed out.
const LONG_LIMIT_MS = SMOKE ? 120000 : 600000;
const BYTES_PER_SEC = 44100 * 4;
const WINDOW = 441; // 10 ms of frames

const rssMiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** The first 10 ms window from byte `from` whose peak passes `threshold`: seconds after `from`, or null. */
function firstSound(pcm, from, threshold = 0.01) {
  for (let w = from - (from % 4); w + WINDOW * 4 <= pcm.length; w += WINDOW * 4) {
    for (let i = w; i < w + WINDOW * 4; i += 2) {
      if (Math.abs(pcm.readInt16LE(i)) / 32768 > threshold) return (w - from) / BYTES_PER_SEC;
    }
  }
  return null;
}

/**
 * Stretches of 5 ms or more where both channels are exactly 0, between `from` and `to`: their lengths in
 * ms and where each began, seconds after `from`.
 */
function exactSilences(pcm, from, to) {
  const out = [];
  let run = 0;
  const start = from - (from % 4);
  const end = Math.min(to, pcm.length);
  const push = (i) => {
    // Zeros before the first sample heard are the lead-in of its window, not a silence.
    const begun = i - run * 4 > start;
    if (run >= 220 && begun)
      out.push({
        ms: (run / 44100) * 1000,
        at: (i - start) / BYTES_PER_SEC - run / 44100,
      });
  };
  for (let i = start; i + 4 <= end; i += 4) {
    if (pcm.readInt16LE(i) === 0 && pcm.readInt16LE(i + 2) === 0) run++;
    else {
      push(i);
      run = 0;
    }
  }
  // A silence that lasts to the end counts too: a queue that stopped is heard as one.
  push(end - (end % 4));
  return out;
}

const ms = (xs) => xs.map((x) => (x === null ? 'not heard' : `${x.toFixed(0)}`)).join(', ');

function printLong(quietPad, long) {
  console.log(`pad 1 click to its tone, deck idle: ${ms(quietPad)} ms`);
  for (const [kind, r] of Object.entries(long)) {
    const heard = r.pads.filter((x) => x !== null);
    const end = r.timedOut
      ? `TIMED OUT: not done after ${LONG_LIMIT_MS / 1000} s`
      : r.error
        ? `FAILED: ${r.error}`
        : `whole + peaks after ${(r.total / 1000).toFixed(1)} s`;
    console.log(
      `${kind} ${LONG_SECONDS / 60} min: sounding after ${r.sounding?.toFixed(0) ?? '-'} ms, ${end}; longest page gap ${r.longest.toFixed(0)} ms`,
    );
    console.log(
      `  pad 1 during it (ms): ${ms(r.pads)}; worst ${heard.length ? Math.max(...heard).toFixed(0) : '-'} ms, ${r.pads.length - heard.length} not heard`,
    );
  }
}

function printClicks(anchor, timing) {
  console.log(
    `anchor, an oscillator started the same way: median ${median(anchor).toFixed(0)} ms (${ms(anchor)})`,
  );
  for (const [kind, { uncached, cached }] of Object.entries(timing)) {
    console.log(
      `${kind} ${TRACK_SECONDS} s, click to sound uncached: median ${median(uncached).toFixed(0)} ms (${ms(uncached)}); cached: median ${median(cached).toFixed(0)} ms (${ms(cached)})`,
    );
  }
}

const dir = mkdtempSync(join(tmpdir(), 'halvix-load-bench-'));
// A window manager, so the pad can be clicked on the screen.
const desktop = await startDesktop({ windowManager: true });
const recorder = await startRecorder(desktop.env);
let app = await launchApp(desktop);
let web = 0;
async function cleanUp() {
  recorder.stop();
  await stopApp({ desktop, app });
  rmSync(dir, { recursive: true, force: true });
}
/** The program ready for the measures: its deck, its workspace, its web process and its track records. */
async function prepareProgram() {
  await app.ready(30000);
  await storesReady(app);
  await waitFor(() => app.run(() => !!window.__halvixDeck), {
    what: 'the deck',
  });
  await enterWorkspace(app);
  await waitFor(() => webProcessPids(app.pid).length > 0, {
    what: 'the web process',
  });
  [web] = webProcessPids(app.pid);
  await app.run(() => {
    const { musicPlayer } = window.__halvixDeck;
    musicPlayer.vinylStartTime = 0;
    window.__record = (path, seconds) => {
      const id = path.slice(path.lastIndexOf('/') + 1);
      // As the library's records carry them after a scan: the length from the tags.
      return {
        id,
        title: id,
        artist: '',
        album: '',
        durationSec: seconds,
        category: 'imported',
        bpm: 120,
        key: '',
        url: path,
        source: 'imported',
      };
    };
    return musicPlayer.context().resume();
  });
}
try {
  await prepareProgram();
  const pcm = () => recorder.pcm(0, recorder.mark());
  const idle = () => sleep(600);

  // The files, made now.
  const wav = join(dir, 'track.wav');
  soxSine(wav, TRACK_SECONDS, 220);
  const files = { WAV: wav };
  for (const [kind, ext, codec] of [
    ['MP3', 'mp3', ['-c:a', 'libmp3lame', '-b:a', '192k']],
    ['FLAC', 'flac', ['-c:a', 'flac']],
    ['OGG', 'ogg', ['-c:a', 'libvorbis', '-q:a', '5']],
    ['M4A', 'm4a', ['-c:a', 'aac', '-b:a', '192k']],
  ]) {
    files[kind] = join(dir, `track.${ext}`);
    ffmpeg('-i', wav, ...codec, files[kind]);
  }
  let n = 0;
  // Each name is a path the deck has not read: the cache is keyed by the path as given.
  const fresh = (file) => {
    const link = join(dir, `t${n++}${file.slice(file.lastIndexOf('.'))}`);
    symlinkSync(file, link);
    return link;
  };

  /** From the page call's start to the first sound after it, seconds (the call's own lag included). */
  async function toSound(start, ...args) {
    await idle();
    const mark = recorder.mark();
    await app.run(start, ...args);
    // A sound in the first window is at 0 s, which is a finding, not a miss.
    const { at } = await waitFor(
      () => {
        const s = firstSound(pcm(), mark);
        return s !== null && { at: s };
      },
      { what: 'the first sound', timeout: 60000, interval: 100 },
    );
    await app.run(() => {
      window.__halvixDeck.musicPlayer.stop();
      window.__osc?.stop();
      clearInterval(window.__oscAwake);
    });
    return at * 1000;
  }
  const load = (path, seconds) =>
    void window.__halvixDeck.musicPlayer.load(window.__record(path, seconds), true);

  const anchor = [];
  const timing = {};
  // --queue: the queue alone, after nothing else was loaded.
  if (!QUEUE_ONLY && !LONG_ONLY) {
    for (let r = 0; r < RUNS + 1; r++) {
      anchor.push(
        await toSound(() => {
          const ctx = window.__halvixDeck.musicPlayer.context();
          window.__osc = ctx.createOscillator();
          const g = ctx.createGain();
          g.gain.value = 0.3;
          window.__osc.connect(g).connect(ctx.destination);
          window.__osc.start();
          // Neither player knows of this oscillator, so the idle check may suspend the context under it;
          // asking for the context, as a player does on every use, resumes it.
          window.__oscAwake = setInterval(() => window.__halvixDeck.musicPlayer.context(), 50);
        }),
      );
    }
    for (const [kind, file] of Object.entries(files)) {
      const uncached = [];
      const cached = [];
      for (let r = 0; r < RUNS; r++) {
        const path = fresh(file);
        uncached.push(await toSound(load, path, TRACK_SECONDS));
        await waitFor(
          () => app.run((p) => window.__halvixDeck.preloadTrackBuffer.cache.keys().includes(p), path),
          { what: 'the whole decoded', timeout: 60000 },
        );
        cached.push(await toSound(load, path, TRACK_SECONDS));
      }
      timing[kind] = { uncached, cached };
      console.error(`${kind}: uncached ${uncached.map(Math.round)} ms, cached ${cached.map(Math.round)} ms`);
    }
  }
  if (CLICKS_ONLY) {
    printClicks(anchor, timing);
    await cleanUp();
    process.exit(0);
  }

  // Pad 1: a short 1 kHz tone, decoded once before the measures.
  const padTone = join(dir, 'pad.wav');
  soxSine(padTone, 0.3, 1000);
  let padLatency = await padStopwatch({ app, desktop, recorder }, padTone, 1000);
  let padPoint = await screenPoint(desktop, app, '[data-pad-position="0"]');
  const quietPad = QUEUE_ONLY ? [] : [await padLatency(), await padLatency(), await padLatency()];

  const long = {};
  const memory = [];
  let baseline = 0;
  let afterTracks = 0;
  if (!QUEUE_ONLY) {
    // Long tracks: the page's longest gap and the pad's latency while one loads and is analysed.
    const longWav = join(dir, 'long.wav');
    soxSine(longWav, LONG_SECONDS, 220);
    const longMp3 = join(dir, 'long.mp3');
    ffmpeg('-i', longWav, '-c:a', 'libmp3lame', '-b:a', '192k', longMp3);
    for (const [kind, file] of [
      ['WAV', longWav],
      ['MP3', longMp3],
    ]) {
      const path = fresh(file);
      await app.run(
        (path, seconds) => {
          const { musicPlayer, peakMemo } = window.__halvixDeck;
          const gaps = { longest: 0, last: performance.now(), done: false };
          window.__gaps = gaps;
          const channel = new MessageChannel();
          channel.port1.onmessage = () => {
            const now = performance.now();
            gaps.longest = Math.max(gaps.longest, now - gaps.last);
            gaps.last = now;
            if (!gaps.done) setTimeout(() => channel.port2.postMessage(0), 1);
          };
          channel.port2.postMessage(0);
          const started = performance.now();
          void (async () => {
            await musicPlayer.load(window.__record(path, seconds), true);
            gaps.sounding = performance.now() - started;
            const whole = await window.__halvixDeck.preloadTrackBuffer(path);
            if (!whole) throw new Error('the whole track was not decoded');
            await Promise.all([
              peakMemo.trackPeakMemo.peaks(whole, 'overview'),
              peakMemo.trackPeakMemo.peaks(whole, 'zoom'),
            ]);
            gaps.total = performance.now() - started;
          })()
            .catch((e) => (gaps.error = String(e?.message ?? e)))
            .finally(() => (gaps.done = true));
        },
        path,
        LONG_SECONDS,
      );
      // Bounded, so a load that never ends is reported as such instead of holding the run.
      const pads = [];
      const giveUp = Date.now() + LONG_LIMIT_MS;
      let timedOut = false;
      while (!(await app.run(() => window.__gaps.done))) {
        if (Date.now() > giveUp) {
          timedOut = true;
          break;
        }
        pads.push(await padLatency());
        await sleep(300);
      }
      const result = await app.run(() => {
        window.__gaps.done = true;
        return window.__gaps;
      });
      await app.run(() => window.__halvixDeck.musicPlayer.stop());
      long[kind] = { ...result, pads, timedOut };
    }
    if (LONG_ONLY) {
      printLong(quietPad, long);
      await cleanUp();
      process.exit(0);
    }

    // Memory: in a program started afresh, so the hour-long tracks' buffers and garbage are not counted.
    // Tracks loaded in turn, not played; then a crossfaded queue with the pad fired now and then.
    await app.quit({ removeProfile: true });
    app = await launchApp(desktop);
    await prepareProgram();
    padLatency = await padStopwatch({ app, desktop, recorder }, padTone, 1000);
    padPoint = await screenPoint(desktop, app, '[data-pad-position="0"]');
    baseline = rssMiB(web);
    for (let i = 0; i < MEMORY_TRACKS; i++) {
      const path = fresh(files.WAV);
      await app.run(
        async (path, s) => {
          await window.__halvixDeck.musicPlayer.load(window.__record(path, s), false);
          await window.__halvixDeck.preloadTrackBuffer(path);
        },
        path,
        TRACK_SECONDS,
      );
      memory.push(rssMiB(web));
    }
    await sleep(10000);
    afterTracks = rssMiB(web);
  }

  const queueFiles = ['WAV', 'MP3', 'FLAC', 'OGG'].map((k) => fresh(files[k]));
  const queueStart = recorder.mark();
  // Logged: when a head ran out before its whole was there, and when a whole took over.
  if (QUEUE_ONLY)
    await app.run(() => {
      const p = window.__halvixDeck.musicPlayer;
      const t0 = performance.now();
      const since = () => ((performance.now() - t0) / 1000).toFixed(1);
      window.__deckLog = [];
      let last = '';
      window.__deckWatch = setInterval(() => {
        const now = `${p.track?.id} ${p.fullDuration !== undefined ? 'head' : 'whole'}${p.stalled ? ' held' : ''}`;
        if (now !== last) window.__deckLog.push(`${since()} s ${now} at ${p.getCurrentTime().toFixed(2)}`);
        last = now;
      }, 100);
    });
  await app.run(
    (paths, seconds) => {
      const { useLibrary, usePlaylists, useSettings } = window.__halvixStores;
      useSettings.getState().set('transitionMode', 'crossfade');
      useSettings.getState().set('repeatMode', 'all');
      useLibrary.getState().addTracks(
        paths.map((url) => ({
          ...window.__record(url, seconds),
          addedAt: 1,
        })),
      );
      // The queue holds library ids, as a queue row does: an id no library track has loads nothing.
      usePlaylists.getState().setQueue(
        paths.map((url) => window.__record(url, seconds).id),
        0,
      );
      window.__halvixDeck.musicPlayer.setRepeat('all');
      void window.__halvixDeck.musicPlayer.load(window.__record(paths[0], seconds), true);
    },
    queueFiles,
    TRACK_SECONDS,
  );
  let peak = 0;
  let peakAt = 0;
  const until = Date.now() + QUEUE_SECONDS * 1000;
  let nextPad = Date.now() + 20000;
  let nextLog = Date.now();
  const started = Date.now();
  while (Date.now() < until) {
    const rss = rssMiB(web);
    if (rss > peak) [peak, peakAt] = [rss, (Date.now() - started) / 1000];
    if (QUEUE_ONLY && Date.now() >= nextLog) {
      nextLog += 5000;
      const s = await app.run(() => {
        const p = window.__halvixDeck.musicPlayer;
        return {
          index: p.queueIndex,
          state: p.state,
          track: p.track?.id,
          at: p.getCurrentTime().toFixed(1),
          of: p.getDuration().toFixed(1),
          head: p.fullDuration !== undefined,
          handover: p.handover?.id,
          log: window.__deckLog.splice(0),
          notice: document.evaluate(
            "//text()[starts-with(., 'Cannot play')]",
            document.body,
            null,
            XPathResult.STRING_TYPE,
          ).stringValue,
        };
      });
      console.error(
        `${((Date.now() - started) / 1000).toFixed(0)} s ${JSON.stringify(s)} ${rssMiB(web).toFixed(0)} MiB`,
      );
    }
    if (Date.now() >= nextPad) {
      await clickAt(desktop, padPoint);
      nextPad += 20000;
    }
    await sleep(1000);
  }
  const queueEnd = recorder.mark();
  await app.run(() => window.__halvixDeck.musicPlayer.stop());
  const heardFrom = queueStart + Math.round((firstSound(pcm(), queueStart) ?? 0) * BYTES_PER_SEC);
  const silences = exactSilences(pcm(), heardFrom, queueEnd);

  console.log(SMOKE ? 'SMOKE RUN (tiny inputs; figures are not the targets)' : 'full run');
  if (!QUEUE_ONLY) {
    printClicks(anchor, timing);
    printLong(quietPad, long);
  }
  const mib = (v) => `${v.toFixed(0)} MiB`;
  if (!QUEUE_ONLY)
    console.log(
      `web process RSS ${mib(baseline)} before, after each of ${MEMORY_TRACKS} tracks: ${memory.map(mib).join(', ')}; 10 s later ${mib(afterTracks)}`,
    );
  console.log(
    `peak RSS over a ${QUEUE_SECONDS / 60} min crossfaded queue with pads: ${mib(peak)}, ${peakAt.toFixed(0)} s in`,
  );
  console.log(
    `exact silence of 5 ms or more inside the music: ${silences.length ? silences.map((s) => `${s.ms.toFixed(0)} ms at ${s.at.toFixed(1)} s`).join(', ') : 'none'}`,
  );
} finally {
  await cleanUp();
}
