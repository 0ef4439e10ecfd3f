// Music deck benchmark in the real program, run by hand:
//   node bench/deck/deck-bench.mjs [runs]
//
// On a private X server with a PulseAudio null sink, driven through WebDriver:
// - the web process's resident memory after loading eleven different five-minute tracks in turn (the deck's
//   cache keeps at most ten, and at most 224 MiB of decoded samples), and again once a backward scratch's
//   reversed window of the loaded track has been made;
// - `load(track, true)` (vinyl start off) to the first non-silent sample on the master bus, for a five-minute
//   WAV and MP3, uncached (a path not read before) and cached (the same path again); `runs` of each (5).
// Every track carries a tempo, so no tempo guess runs during the measures.
import { readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchApp, startDesktop, stopApp, waitFor } from '../../tests/e2e/harness/native.mjs';
import { webProcessPids } from '../../tests/e2e/harness/procs.mjs';
import { ffmpeg, pcmWav } from '../../tests/e2e/harness/wav.mjs';
import { sized } from '../smoke.mjs';
import { deckTrack } from '../../tests/e2e/app/sound-fixtures.mjs';

// BENCH_SMOKE=1: five-second tracks, one run, a short settle.
const RUNS = sized(Number(process.argv[2]) || 5, 1);
const SECONDS = sized(300, 5);
const RATE = 44100;
const SETTLE_MS = sized(30000, 500);

const rssMiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** A five-minute stereo track: two slow-beating tones over a little noise, never silent. */
function longTrack() {
  return pcmWav({
    frames: SECONDS * RATE,
    rate: RATE,
    sample: (i, c) => {
      const t = i / RATE;
      return (
        0.3 * Math.sin(2 * Math.PI * (220 + c * 3) * t) +
        0.1 * Math.sin(2 * Math.PI * 331 * t) +
        0.01 * (Math.random() - 0.5)
      );
    },
  });
}

const desktop = await startDesktop();
const app = await launchApp(desktop);
try {
  await app.ready(30000);
  await waitFor(() => app.run(() => !!window.__halvixDeck), { what: 'the deck', timeout: 20000 });
  await waitFor(() => webProcessPids(app.pid).length > 0, { what: 'the web process' });
  const [web] = webProcessPids(app.pid);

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

  const load = (path, autoplay) =>
    app.run(
      async (track, autoplay) => {
        const { musicPlayer } = window.__halvixDeck;
        await musicPlayer.load(track, autoplay);
        return musicPlayer.getDuration();
      },
      deckTrack(path, 0),
      autoplay,
    );

  // Memory: eleven tracks in turn, not played.
  const baseline = rssMiB(web);
  const memory = [];
  for (let i = 0; i < 11; i++) {
    const duration = await load(fresh(wav), false);
    if (Math.abs(duration - SECONDS) > 0.1) throw new Error(`decoded ${duration} s`);
    memory.push(rssMiB(web));
  }
  const kept = await app.run(() => window.__halvixDeck.preloadTrackBuffer.cache.size);
  // Freed buffers go back to the system only after a collection; give it a while.
  await new Promise((r) => setTimeout(r, SETTLE_MS));
  const settled = rssMiB(web);
  await app.run(() => {
    const { musicPlayer } = window.__halvixDeck;
    musicPlayer.reversed.around(musicPlayer.buffer, 0);
  });
  const reversed = rssMiB(web);

  // Load to sound.
  const toSound = (path) =>
    app.run(
      async (track) => {
        const { musicPlayer } = window.__halvixDeck;
        musicPlayer.vinylStartTime = 0;
        musicPlayer.stop();
        const ctx = musicPlayer.context();
        await ctx.resume();
        // A small analyser on the music bus, read as often as the page allows.
        const analyser = ctx.createAnalyser();
        analyser.fftSize = 256;
        const bus = musicPlayer.mixer.getMusicGainNode();
        bus.connect(analyser);
        const samples = new Float32Array(analyser.fftSize);
        const started = performance.now();
        void musicPlayer.load(track, true);
        const heard = await new Promise((resolve) => {
          const poll = () => {
            analyser.getFloatTimeDomainData(samples);
            if (samples.some((v) => Math.abs(v) > 1e-3)) resolve(performance.now() - started);
            else setTimeout(poll, 1);
          };
          poll();
        });
        musicPlayer.stop();
        bus.disconnect(analyser);
        return heard;
      },
      deckTrack(path, 0),
    );

  const timing = {};
  for (const [kind, file] of [
    ['WAV', wav],
    ['MP3', mp3],
  ]) {
    const uncached = [];
    const cached = [];
    for (let r = 0; r < RUNS; r++) {
      const path = fresh(file);
      uncached.push(await toSound(path));
      cached.push(await toSound(path));
    }
    timing[kind] = { uncached, cached };
  }

  const mib = (v) => `${v.toFixed(0)} MiB`;
  console.log(`web process RSS: ${mib(baseline)} before, after each of 11 five-minute loads:`);
  console.log('  ' + memory.map(mib).join(', '));
  console.log(`tracks kept in the cache: ${kept}; RSS ${SETTLE_MS / 1000} s later: ${mib(settled)}`);
  console.log(`RSS once the reversed window of the loaded track is made: ${mib(reversed)}`);
  for (const [kind, { uncached, cached }] of Object.entries(timing)) {
    const ms = (xs) => `median ${median(xs).toFixed(0)} ms (${xs.map((x) => x.toFixed(0)).join(', ')})`;
    console.log(`${kind} load to sound, uncached: ${ms(uncached)}`);
    console.log(`${kind} load to sound, cached:   ${ms(cached)}`);
  }
} finally {
  await stopApp({ desktop, app });
}
