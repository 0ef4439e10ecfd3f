// Audio core benchmark, run by hand:
//   node bench/audio/audio-bench.mjs            Chromium only
//   node bench/audio/audio-bench.mjs --app      also the real program (needs build/halvix or HALVIX_BINARY)
//   BENCH_SMOKE=1: a few triggers of a 2 s tone, in both
//
// Reports (1) the time from a trigger call to the first non-silent frame at the output for a buffer already
// in the decode cache, and (2) the decode time per MB of encoded WAV and MP3.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeAll } from '../../tests/e2e/harness/browser.mjs';
import { buildAudioLab, openAudioLab } from '../../tests/e2e/page/audio-lab.mjs';
import { sized, smoke } from '../smoke.mjs';

const TRIGGERS = sized(40, 3);
const DECODES = sized(5, 1);
const SECONDS = sized(30, 2);

function makeFixtures(dir) {
  const wav = join(dir, 'bench.wav');
  const mp3 = join(dir, 'bench.mp3');
  const tone = ['-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=44100:duration=${SECONDS}`, '-ac', '2'];
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...tone, wav]);
  execFileSync('ffmpeg', ['-v', 'error', '-y', ...tone, '-b:a', '192k', mp3]);
  return { wav, mp3 };
}

/**
 * Runs in the page with the lab loaded. `read(name)` answers the file's bytes. Trigger latency: an
 * AudioWorklet after the master bus reports the first non-zero frame it renders; the figure is the page
 * clock from the trigger call to that report, so the device's own output latency (printed where the
 * webview tells it) comes on top. (getOutputTimestamp would include it, but WebKitGTK's answers are off.)
 */
const pageBench = async ({ names, triggers, decodes, read }) => {
  const readBytes = new Function('name', `return (${read})(name)`);
  const { AudioEngine, getAudioContext, loadAudioBuffer } = globalThis.audioLab;
  const ctx = getAudioContext();
  await ctx.resume();
  AudioEngine.init();

  const decode = {};
  for (const name of names) {
    const bytes = await readBytes(name);
    const times = [];
    for (let i = 0; i < decodes; i++) {
      const copy = bytes.slice(0);
      const t = performance.now();
      await ctx.decodeAudioData(copy);
      times.push(performance.now() - t);
    }
    times.sort((a, b) => a - b);
    decode[name] = { mb: bytes.byteLength / 1e6, medianMs: times[Math.floor(times.length / 2)] };
  }

  const worklet = `registerProcessor('first-sound', class extends AudioWorkletProcessor {
    constructor() { super(); this.armed = false; this.port.onmessage = () => (this.armed = true); }
    process(inputs) {
      const ch = inputs[0] && inputs[0][0];
      if (this.armed && ch) for (let i = 0; i < ch.length; i++) if (ch[i] !== 0) {
        this.armed = false; this.port.postMessage(currentTime + i / sampleRate); break;
      }
      return true;
    }
  });`;
  await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([worklet], { type: 'text/javascript' })));
  const probe = new AudioWorkletNode(ctx, 'first-sound');
  AudioEngine.masterGain.connect(probe);
  const silent = new GainNode(ctx, { gain: 0 });
  probe.connect(silent).connect(ctx.destination);

  // Through the decode cache once, so every trigger below plays a cached buffer.
  const cached = await loadAudioBuffer(names[0]);
  const latencies = [];
  for (let i = 0; i < triggers; i++) {
    const heard = new Promise((res) => (probe.port.onmessage = () => res(performance.now())));
    probe.port.postMessage('arm');
    await new Promise((res) => setTimeout(res, 30));
    const t = performance.now();
    AudioEngine.playSfx(cached, { volume: 1, attack: 0 }, 'one_shot', 'bench');
    latencies.push((await heard) - t);
    AudioEngine.stopAllSfx(0);
    await new Promise((res) => setTimeout(res, 60));
  }
  latencies.sort((a, b) => a - b);
  const pick = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
  return {
    decode,
    trigger: { median: pick(0.5), p90: pick(0.9), max: latencies[latencies.length - 1] },
    baseLatencyMs: (ctx.baseLatency ?? 0) * 1000,
    outputLatencyMs: (ctx.outputLatency ?? 0) * 1000,
    sampleRate: ctx.sampleRate,
  };
};

function report(where, r) {
  console.log(
    `\n${where}  (sample rate ${r.sampleRate} Hz, base latency ${r.baseLatencyMs.toFixed(1)} ms, ` +
      `output latency ${r.outputLatencyMs.toFixed(1)} ms)`,
  );
  const t = r.trigger;
  console.log(
    `  trigger -> first non-silent frame rendered: median ${t.median.toFixed(1)} ms, ` +
      `p90 ${t.p90.toFixed(1)} ms, max ${t.max.toFixed(1)} ms (${TRIGGERS} triggers, cached buffer)`,
  );
  for (const [name, d] of Object.entries(r.decode)) {
    console.log(
      `  decode ${name}: ${d.mb.toFixed(2)} MB in ${d.medianMs.toFixed(1)} ms = ` +
        `${(d.medianMs / d.mb).toFixed(1)} ms per MB (median of ${DECODES})`,
    );
  }
}

async function inChromium(files) {
  const lab = await openAudioLab({
    'bench.wav': readFileSync(files.wav),
    'bench.mp3': readFileSync(files.mp3),
  });
  try {
    const read = `async (name) => (await fetch(name)).arrayBuffer()`;
    return await lab.page.evaluate(({ fn, args }) => new Function(`return (${fn})`)()(args), {
      fn: pageBench.toString(),
      args: { names: ['bench.wav', 'bench.mp3'], triggers: TRIGGERS, decodes: DECODES, read },
    });
  } finally {
    await closeAll();
    lab.remove();
  }
}

async function inApp(files) {
  const { startDesktop, launchApp } = await import('../../tests/e2e/harness/native.mjs');
  const desktop = await startDesktop();
  const app = await launchApp(desktop);
  try {
    await app.ready();
    const lab = await buildAudioLab();
    await app.run(`() => { ${lab}\n; return typeof audioLab; }`);
    // Plain paths: the decode cache reads them through the native "read_audio_file".
    const read = `async (path) => { const v = await globalThis[Symbol.for('shell.bridge')].invoke('read_audio_file', { path });
      return v.buffer.slice(v.byteOffset, v.byteOffset + v.byteLength); }`;
    return await app.run(`(args) => new Function('return (' + args.fn + ')')()(args)`, {
      fn: pageBench.toString(),
      names: [files.wav, files.mp3],
      triggers: TRIGGERS,
      decodes: DECODES,
      read,
    });
  } finally {
    await app.quit({ removeProfile: true });
    await desktop.stop();
  }
}

const dir = mkdtempSync(join(tmpdir(), 'halvix-audio-bench-'));
try {
  const files = makeFixtures(dir);
  report('Chromium', await inChromium(files));
  if (smoke || process.argv.includes('--app')) report('Halvix (WebKitGTK)', await inApp(files));
} finally {
  rmSync(dir, { recursive: true, force: true });
}
