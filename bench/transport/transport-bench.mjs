// Transport panel benchmark in the real program, run by hand:
//   node bench/transport/transport-bench.mjs [runs]
//
// On a private X server with a PulseAudio null sink, driven through WebDriver, for a five-minute WAV and MP3
// (vinyl start off, every track with a tempo so no guess runs), `runs` of each (3):
// - the silence at a natural end in "none" mode, from the last sound of one queue item to the first of the
//   next, as the null sink plays it (the longest run of quiet frames in the capture): with the next item
//   decoded in advance (target under 5 ms), and with it not ready (the end comes 0.3 s after the start, before
//   the pre-decode can finish); and how much of it the decoded files hold themselves (an MP3's encoder
//   padding);
// - a click on a queue row to the first sound on the music bus, for an item decoded in advance and one
//   not read before.
// The first sound is read from an analyser on the music bus (its last 256 samples), polled by the page about
// every millisecond. Each wait is a short page script polled from here.
import { symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchApp, startDesktop, stopApp, waitFor } from '../../tests/e2e/harness/native.mjs';
import { ffmpeg, pcmWav } from '../../tests/e2e/harness/wav.mjs';
import { enterWorkspace } from '../../tests/e2e/app/desktop-fixtures.mjs';
import { storesReady } from '../../tests/e2e/app/state-fixtures.mjs';
import { queueFiles, startRecorder } from '../../tests/e2e/app/sound-fixtures.mjs';
import { sized } from '../smoke.mjs';

// BENCH_SMOKE=1: five-second tracks, one run.
const RUNS = sized(Number(process.argv[2]) || 3, 1);
const SECONDS = sized(300, 5);
const RATE = 44100;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const longTrack = () =>
  pcmWav({
    frames: SECONDS * RATE,
    rate: RATE,
    sample: (i, c) => 0.3 * Math.sin((2 * Math.PI * (220 + c * 3) * i) / RATE) + 0.01 * (Math.random() - 0.5),
  });

// The longest run of quiet frames (both channels within `quiet` of 16-bit full scale) with sound on both
// sides, in milliseconds of the 44.1 kHz stereo capture.
const longestInnerQuiet = (pcm, quiet = 16) => {
  let longest = 0;
  let run = -1; // no sound heard yet
  for (let i = 0; i + 4 <= pcm.length; i += 4) {
    const still = Math.abs(pcm.readInt16LE(i)) <= quiet && Math.abs(pcm.readInt16LE(i + 2)) <= quiet;
    if (still) {
      if (run >= 0) run++;
    } else {
      longest = Math.max(longest, run);
      run = 0;
    }
  }
  return (longest * 1000) / RATE;
};

const desktop = await startDesktop();
const app = await launchApp(desktop);
let recorder;
try {
  recorder = await startRecorder(desktop.env);
  await app.ready(30000);
  await storesReady(app);
  await enterWorkspace(app);
  await waitFor(() => app.run(() => !!window.__halvixDeck), { what: 'the deck', timeout: 20000 });

  const dir = app.profile.home;
  const wav = join(dir, 'long.wav');
  writeFileSync(wav, longTrack());
  const mp3 = join(dir, 'long.mp3');
  ffmpeg('-i', wav, '-c:a', 'libmp3lame', '-b:a', '192k', mp3);
  // Each name is a path the deck has not read: the cache is keyed by the path as given.
  let n = 0;
  const fresh = (file) => {
    const link = join(dir, `t${n++}${file.slice(file.lastIndexOf('.'))}`);
    symlinkSync(file, link);
    return link;
  };

  // The library tracks and the queue, as an import and the track menu leave them; vinyl start off.
  const queueUp = async (paths) => {
    await queueFiles(app, paths, 'none');
    await app.run(() => (window.__halvixDeck.musicPlayer.vinylStartTime = 0));
  };

  // Sound on the music bus, read as often as the page allows: `__probe(wanted, ms)` answers the time at which
  // `wanted(sounding)` first holds over the analyser's last `fftSize` samples, or null after `ms`.
  const installProbe = () =>
    app.run(() => {
      const { musicPlayer } = window.__halvixDeck;
      const ctx = musicPlayer.context();
      const analyser = ctx.createAnalyser();
      analyser.fftSize = 256;
      musicPlayer.mixer.getMusicGainNode().connect(analyser);
      const samples = new Float32Array(analyser.fftSize);
      window.__probe = (wanted, ms = 5000) =>
        new Promise((resolve) => {
          const end = performance.now() + ms;
          const poll = () => {
            analyser.getFloatTimeDomainData(samples);
            const now = performance.now();
            if (wanted(samples.some((v) => Math.abs(v) > 1e-3))) resolve(now);
            else if (now > end) resolve(null);
            else setTimeout(poll, 1);
          };
          poll();
        });
    });
  await installProbe();

  // Waits from here, in short page scripts, until `path` is decoded and kept.
  const decoded = (path) =>
    waitFor(
      () => app.run((path) => window.__halvixDeck.preloadTrackBuffer.cache.keys().includes(path), path),
      {
        what: `${path} decoded`,
        timeout: 60000,
        interval: 20,
      },
    );

  // A click on the only queue row to the first sound; the row's track checked to be the one that sounds.
  const rowToSound = async (path, predecoded) => {
    await app.run(() => window.__halvixDeck.musicPlayer.context().resume());
    if (predecoded) {
      await app.run((path) => void window.__halvixDeck.preloadTrackBuffer(path), path);
      await decoded(path);
    }
    const started = await app.run(() => {
      window.__heard = undefined;
      const started = performance.now();
      document.querySelector('[data-row-id] [data-row-title]').click();
      void window.__probe((sounding) => sounding, 60000).then((t) => (window.__heard = t));
      return started;
    });
    const at = await waitFor(() => app.run(() => window.__heard !== undefined && { t: window.__heard }), {
      what: `sound from ${path}`,
      timeout: 70000,
      interval: 20,
    });
    if (at.t === null) throw new Error(`no sound from ${path}`);
    const url = await app.run(() => {
      const { musicPlayer } = window.__halvixDeck;
      musicPlayer.stop();
      return musicPlayer.track?.url ?? null;
    });
    if (url !== path) throw new Error(`the row played ${url}, not ${path}`);
    return at.t - started;
  };

  // The first item played from its row, sought to near its end, and the silence between it and the second
  // measured at the natural end. Ready: the second is decoded first and the last second is played. Not ready:
  // the seek goes to 0.3 s before the end at once, while the second is still being decoded.
  const endGap = async (first, second, ready) => {
    await app.run(async () => {
      await window.__halvixDeck.musicPlayer.context().resume();
      document.querySelector('[data-row-id] [data-row-title]').click();
    });
    await waitFor(
      () =>
        app.run((first) => {
          const { musicPlayer } = window.__halvixDeck;
          return musicPlayer.track?.url === first && musicPlayer.getState() === 'playing';
        }, first),
      { what: `${first} playing`, timeout: 60000, interval: ready ? 50 : 5 },
    );
    // A fresh track plays from its head: a seek past it holds until the whole is in, so the whole first.
    await decoded(first);
    if (ready) await decoded(second);
    const from = recorder.mark();
    const decodedAtSeek = await app.run(
      (second, before) => {
        const { musicPlayer, preloadTrackBuffer } = window.__halvixDeck;
        musicPlayer.seek(musicPlayer.getDuration() - before);
        return preloadTrackBuffer.cache.keys().includes(second);
      },
      second,
      ready ? 1 : 0.3,
    );
    const next = await waitFor(
      () =>
        app.run((first) => {
          const { musicPlayer } = window.__halvixDeck;
          const url = musicPlayer.track?.url;
          return url !== first && musicPlayer.getState() === 'playing' && { url };
        }, first),
      { what: `the end of ${first}`, timeout: 60000, interval: 20 },
    );
    // The capture runs a little behind the page: a further 800 ms of it, the next item sounding.
    const end = recorder.mark() + 0.8 * RATE * 4;
    await waitFor(() => recorder.mark() >= end, { what: 'the capture', timeout: 10000 });
    await app.run(() => window.__halvixDeck.musicPlayer.stop());
    await decoded(second);
    // The silence the decoded files hold themselves: the end of the first, the start of the second.
    const inFiles = await app.run(
      (first, second) => {
        const { cache } = window.__halvixDeck.preloadTrackBuffer;
        const quietFrames = (buffer, fromEnd) => {
          const channels = Array.from({ length: buffer.numberOfChannels }, (_, c) =>
            buffer.getChannelData(c),
          );
          let n = 0;
          for (; n < buffer.length; n++) {
            const i = fromEnd ? buffer.length - 1 - n : n;
            if (channels.some((data) => Math.abs(data[i]) > 16 / 32768)) break;
          }
          return (n * 1000) / buffer.sampleRate;
        };
        return quietFrames(cache.get(first), true) + quietFrames(cache.get(second), false);
      },
      first,
      second,
    );
    return { heardGap: longestInnerQuiet(recorder.pcm(from, end)), inFiles, next: next.url, decodedAtSeek };
  };

  const results = {};
  for (const [kind, file] of [
    ['WAV', wav],
    ['MP3', mp3],
  ]) {
    const inFiles = [];
    const heardGaps = [];
    const notReady = { gaps: [], ready: 0 };
    const fromRow = { predecoded: [], uncached: [] };
    for (let r = 0; r < RUNS; r++) {
      const [a, b] = [fresh(file), fresh(file)];
      await queueUp([a, b]);
      const { heardGap, inFiles: silent, next } = await endGap(a, b, true);
      if (next !== b) throw new Error(`the end of ${a} led to ${next}`);
      inFiles.push(silent);
      heardGaps.push(heardGap);

      const [c, d] = [fresh(file), fresh(file)];
      await queueUp([c, d]);
      const late = await endGap(c, d, false);
      if (late.next !== d) throw new Error(`the end of ${c} led to ${late.next}`);
      notReady.gaps.push(late.heardGap);
      if (late.decodedAtSeek) notReady.ready++;

      const cold = fresh(file);
      await queueUp([cold]);
      fromRow.uncached.push(await rowToSound(cold, false));
      const warm = fresh(file);
      await queueUp([warm]);
      fromRow.predecoded.push(await rowToSound(warm, true));
    }
    results[kind] = { inFiles, heardGaps, notReady, ...fromRow };
  }

  const ms = (xs) => `median ${median(xs).toFixed(1)} ms (${xs.map((x) => x.toFixed(1)).join(', ')})`;
  for (const [kind, { inFiles, heardGaps, notReady, predecoded, uncached }] of Object.entries(results)) {
    console.log(
      `${kind} silence at a natural end in "none", next item pre-decoded, on the sink: ${ms(heardGaps)}`,
    );
    console.log(`  of which in the decoded files (end of one, start of the next): ${ms(inFiles)}`);
    console.log(
      `${kind} silence at a natural end in "none", next item not ready: ${ms(notReady.gaps)}` +
        ` (${notReady.ready} of ${notReady.gaps.length} runs had it decoded at the seek after all)`,
    );
    console.log(`${kind} queue row to sound, pre-decoded:     ${ms(predecoded)}`);
    console.log(`${kind} queue row to sound, not pre-decoded: ${ms(uncached)}`);
  }
} finally {
  recorder?.stop();
  await stopApp({ desktop, app });
}
