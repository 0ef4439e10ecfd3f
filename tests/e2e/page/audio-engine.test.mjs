// The sound-effect engine rendered in Chromium: sample values through an OfflineAudioContext, and the
// ducking of the music bus on a live AudioContext.
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import { closeAll } from '../harness/browser.mjs';
import { openAudioLab } from './audio-lab.mjs';

const SR = 48000;
let chrome;

before(async () => {
  // Bytes no decoder takes, for the media-element fallback.
  chrome = await openAudioLab({ 'junk.wav': Buffer.from('RIFF....WAVEnot audio at all'.repeat(40)) });
});
after(async () => {
  await closeAll();
  chrome?.remove();
});

/**
 * Renders one voice offline. `shape` fills a stereo buffer: "one" (every sample 1), "ramp" (sample i of n is
 * i / n, to read positions back), "burst" (0.1 s of noise, then silence). Answers the two output channels.
 */
function render({ shape = 'one', bufferSeconds = 1, seconds = 1.2, settings = {}, mode = 'one_shot' }) {
  return chrome.page
    .evaluate(
      async ({ shape, bufferSeconds, seconds, settings, mode, SR }) => {
        const { SoundEngine } = globalThis.audioLab;
        const ctx = new OfflineAudioContext(2, Math.round(SR * seconds), SR);
        const engine = new SoundEngine({ context: () => ctx });
        engine.init();
        const n = Math.round(SR * bufferSeconds);
        const buffer = ctx.createBuffer(2, n, SR);
        for (let c = 0; c < 2; c++) {
          const d = buffer.getChannelData(c);
          for (let i = 0; i < n; i++) {
            if (shape === 'one') d[i] = 1;
            else if (shape === 'ramp') d[i] = i / n;
            else d[i] = i < SR * 0.1 ? Math.random() * 2 - 1 : 0;
          }
        }
        const reviveNumbers = (s) =>
          Object.fromEntries(
            Object.entries(s).map(([k, v]) => [
              k,
              typeof v === 'string' && v.startsWith('#') ? Number(v.slice(1)) : v,
            ]),
          );
        engine.playSfx(buffer, reviveNumbers(settings), mode, '0-1');
        const out = await ctx.startRendering();
        // Float samples travel as base64: much lighter than JSON numbers.
        const b64 = (f) => {
          const bytes = new Uint8Array(f.buffer);
          let text = '';
          for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
          return btoa(text);
        };
        return [b64(out.getChannelData(0)), b64(out.getChannelData(1))];
      },
      { shape, bufferSeconds, seconds, settings, mode, SR },
    )
    .then((chs) =>
      chs.map((t) => {
        const b = Buffer.from(t, 'base64');
        return new Float32Array(b.buffer, b.byteOffset, b.byteLength / 4);
      }),
    );
}

const at = (ch, s) => ch[Math.round(s * SR)];
const near = (actual, expected, tol, what) =>
  assert.ok(Math.abs(actual - expected) <= tol, `${what}: ${actual} is not within ${tol} of ${expected}`);
const rms = (ch, from, to) => {
  let sum = 0;
  const a = Math.round(from * SR);
  const b = Math.round(to * SR);
  for (let i = a; i < b; i++) sum += ch[i] * ch[i];
  return Math.sqrt(sum / (b - a));
};
const lastNonZero = (ch) => {
  for (let i = ch.length - 1; i >= 0; i--) if (Math.abs(ch[i]) > 1e-6) return i;
  return -1;
};

describe('offline rendering', () => {
  test('the envelope rises to the pad volume in 1 ms, or in 50 ms when attack is absent', async () => {
    const [left, right] = await render({
      settings: { volume: 0.85, attack: 0, fadeIn: 0 },
    });
    near(at(left, 0), 0, 1e-6, 'start');
    near(at(left, 0.0005), 0.425, 0.02, 'half way up');
    near(at(left, 0.002), 0.85, 1e-4, 'left after the rise');
    near(at(right, 0.5), 0.85, 1e-4, 'right, held');
    const [slow] = await render({ settings: { volume: 0.8 } });
    near(at(slow, 0.025), 0.4, 0.01, 'absent attack, half way');
    near(at(slow, 0.06), 0.8, 1e-4, 'absent attack, risen');
  });

  test('a trimmed region starts at its offset and lasts to its end offset', async () => {
    const [left] = await render({
      shape: 'ramp',
      settings: { volume: 1, attack: 0, startOffset: 0.25, endOffset: 0.5 },
    });
    // Past the 1 ms rise, sample n holds the buffer's sample at 0.25 s + n.
    near(at(left, 0.002), 0.252, 1e-3, 'first samples of the region');
    near(at(left, 0.2), 0.45, 1e-3, 'inside the region');
    near(lastNonZero(left) / SR, 0.25, 0.001, 'region length');
  });

  test('a start beyond the end plays the last 10 ms; an end before the start plays to the end', async () => {
    const [beyond] = await render({
      shape: 'ramp',
      settings: { volume: 1, attack: 0, startOffset: 5 },
    });
    near(lastNonZero(beyond) / SR, 0.01, 0.0005, 'last 10 ms');
    near(at(beyond, 0.005), 0.995, 2e-3, 'from the end of the file');
    const [toEnd] = await render({
      shape: 'ramp',
      settings: { volume: 1, attack: 0, startOffset: 0.5, endOffset: 0.2 },
    });
    near(lastNonZero(toEnd) / SR, 0.5, 0.001, 'to the end of the file');
  });

  test('a fade-out reaches 0 at the end of the region, at the rate the sound really plays', async () => {
    const [left] = await render({
      settings: { volume: 1, attack: 0, fadeOut: 0.4, endOffset: 1 },
    });
    near(at(left, 0.59), 1, 1e-3, 'before the fade');
    near(at(left, 0.8), 0.5, 0.01, 'half way down');
    near(at(left, 0.999), 0, 0.01, 'at the end');
    const [fast] = await render({
      settings: { volume: 1, attack: 0, fadeOut: 0.2, pitch: 2 },
    });
    near(lastNonZero(fast) / SR, 0.5, 0.001, 'one second at double rate lasts half a second');
    near(at(fast, 0.29), 1, 1e-3, 'before the fade at double rate');
    near(at(fast, 0.4), 0.5, 0.01, 'half way down at double rate');
    near(at(fast, 0.499), 0, 0.01, 'silent where the sound ends');
  });

  test('a fade-in longer than the sound still reaches an audible level before the fade-out', async () => {
    // Rise and fall meet where their lines cross; the fade-in covers file seconds, as the region does.
    const cases = [
      {
        name: 'a 1 s sound with Fade In 2 / Fade Out 0.3',
        render: { bufferSeconds: 1, settings: { volume: 0.85, attack: 0, fadeIn: 2, fadeOut: 0.3 } },
        peak: 0.85 / 2.3,
        peakAt: 2 / 2.3,
        halfUpAt: 1 / 2.3,
      },
      {
        name: 'a 2 s region at pitch 2 with 1.2 / 0.5',
        render: {
          bufferSeconds: 3,
          settings: { volume: 0.85, attack: 0, pitch: 2, fadeIn: 1.2, fadeOut: 0.5, endOffset: 2 },
        },
        peak: 0.85,
        peakAt: 0.6,
        halfUpAt: 0.3,
      },
    ];
    for (const c of cases) {
      const [left] = await render(c.render);
      let peak = 0;
      let peakIndex = 0;
      left.forEach((v, i) => v > peak && ((peak = v), (peakIndex = i)));
      near(peak, c.peak, 0.005, `${c.name}: the level it reaches`);
      near(peakIndex / SR, c.peakAt, 0.002, `${c.name}: when it gets there`);
      near(at(left, c.halfUpAt), c.peak / 2, 0.005, `${c.name}: half way up`);
      near(lastNonZero(left) / SR, 1, 0.001, `${c.name}: falls to 0 where the sound ends`);
    }
  });

  test('a fade-out longer than the region falls straight from the end of the rise', async () => {
    const [left] = await render({
      settings: { volume: 1, attack: 0, fadeOut: 2 },
    });
    near(at(left, 0.001), 1, 1e-3, 'top of the rise');
    near(at(left, 0.5), 0.5, 0.01, 'half way');
  });

  test('a loop repeats its trimmed region until stopped and gets no fade-out', async () => {
    const [left] = await render({
      shape: 'ramp',
      seconds: 0.6,
      mode: 'loop',
      settings: {
        volume: 1,
        attack: 0,
        startOffset: 0.2,
        endOffset: 0.3,
        fadeOut: 0.05,
      },
    });
    const L = 0.1 * SR;
    for (const i of [200, 1000, 4000, 4700]) {
      near(left[i + L], left[i], 1e-3, `sample ${i} one loop later`);
      near(left[i + 4 * L], left[i], 1e-3, `sample ${i} four loops later`);
    }
    near(at(left, 0.051), 0.251, 1e-3, 'inside the region');
    near(at(left, 0.599), 0.299, 2e-3, 'still playing at full level');
  });

  test('pan moves the energy between the channels', async () => {
    const energy = async (pan) => {
      const [l, r] = await render({
        shape: 'burst',
        seconds: 0.2,
        settings: { volume: 1, attack: 0, pan },
      });
      return [rms(l, 0.01, 0.09), rms(r, 0.01, 0.09)];
    };
    const [hardL, hardLR] = await energy(-1);
    assert.ok(hardL > 0.3 && hardLR < 1e-4, `pan -1: left ${hardL}, right ${hardLR}`);
    const [hardRL, hardR] = await energy(1);
    assert.ok(hardR > 0.3 && hardRL < 1e-4, `pan 1: left ${hardRL}, right ${hardR}`);
    const [halfL, halfR] = await energy(0.5);
    assert.ok(halfR > 1.5 * halfL && halfL > 0.01, `pan 0.5: left ${halfL}, right ${halfR}`);
  });

  test('the reverb send is heard after the dry sound has ended', async () => {
    const [dryL] = await render({
      shape: 'burst',
      seconds: 1,
      settings: { volume: 1, attack: 0, reverb: 0 },
    });
    const [wetL, wetR] = await render({
      shape: 'burst',
      seconds: 1,
      settings: { volume: 1, attack: 0, reverb: 1 },
    });
    assert.equal(rms(dryL, 0.15, 0.6), 0, 'no tail without reverb');
    assert.ok(rms(wetL, 0.15, 0.6) > 0.005, `reverb tail left ${rms(wetL, 0.15, 0.6)}`);
    assert.ok(rms(wetR, 0.15, 0.6) > 0.005, `reverb tail right ${rms(wetR, 0.15, 0.6)}`);
    // Half the voice stays dry.
    assert.ok(rms(wetL, 0.01, 0.09) < rms(dryL, 0.01, 0.09), 'the send lowers the dry level');
  });

  test('stopping a key fades its voice out over 20 ms; stopping everything over the fade given', async () => {
    const [byKey, all] = await chrome.page.evaluate(async (SR) => {
      const { SoundEngine } = globalThis.audioLab;
      const run = async (stop) => {
        const ctx = new OfflineAudioContext(2, SR / 2, SR);
        const engine = new SoundEngine({ context: () => ctx });
        const buffer = ctx.createBuffer(2, SR, SR);
        for (let c = 0; c < 2; c++) buffer.getChannelData(c).fill(1);
        engine.playSfx(buffer, { volume: 1, attack: 0 }, 'one_shot', '0-1');
        ctx.suspend(0.2).then(() => {
          stop(engine);
          ctx.resume();
        });
        const out = (await ctx.startRendering()).getChannelData(0);
        return [0.19, 0.2 + 0.01, 0.2 + 0.05, 0.2 + 0.1, 0.45].map((t) => out[Math.round(t * SR)]);
      };
      return [await run((e) => e.stopSfxByPadId('0-1')), await run((e) => e.stopAllSfx(0.1))];
    }, SR);
    near(byKey[0], 1, 1e-3, 'playing before the stop');
    near(byKey[1], 0.5, 0.05, 'half way through the 20 ms fade');
    near(byKey[2], 0, 1e-6, 'silent after the fade');
    near(all[2], 0.5, 0.05, 'half way through a 100 ms fade');
    near(all[4], 0, 1e-6, 'silent after it');
  });

  test('crafted settings play safely: volume held at unity, rate in range, no throw', async () => {
    const [left] = await render({
      settings: {
        volume: 40,
        pitch: 1e9,
        pan: '#Infinity',
        attack: -3,
        fadeOut: '#NaN',
        startOffset: '#-Infinity',
      },
    });
    const peak = left.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    near(peak, 1, 1e-3, 'peak');
    near(lastNonZero(left) / SR, 0.5, 0.001, 'pitch held at 2');
  });
});

/**
 * Renders 0.6 s offline with a constant 1 fed into `feed` ("music" or "sfx"); the script `before` runs at
 * the start and `change` at 0.3 s, each given `engine` and `quiet` (starts a voice of silence, which ducks
 * the music without adding to what is heard). Answers the left output channel.
 */
function renderBusChange({ feed, before = '', change }) {
  return chrome.page
    .evaluate(
      async ({ feed, before, change, SR }) => {
        const { SoundEngine } = globalThis.audioLab;
        const ctx = new OfflineAudioContext(2, Math.round(SR * 0.6), SR);
        const engine = new SoundEngine({ context: () => ctx });
        engine.init();
        const one = new ConstantSourceNode(ctx, { offset: 1 });
        one.connect(feed === 'music' ? engine.getMusicGainNode() : engine.dryGain);
        one.start();
        const silence = ctx.createBuffer(2, SR * 2, SR);
        const quiet = () => engine.playSfx(silence, { volume: 1, attack: 0 }, 'one_shot', '0-1');
        new Function('engine', 'quiet', before)(engine, quiet);
        ctx.suspend(0.3).then(() => {
          new Function('engine', 'quiet', change)(engine, quiet);
          ctx.resume();
        });
        return Array.from((await ctx.startRendering()).getChannelData(0));
      },
      { feed, before, change, SR },
    )
    .then((samples) => Float32Array.from(samples));
}

describe('bus changes rendered offline', () => {
  test('every bus change ramps: no step between two samples larger than a 2 ms ramp takes', async () => {
    const cases = [
      { name: 'muting the music', feed: 'music', change: 'engine.setMusicVolume(0)', from: 1, to: 0 },
      {
        name: 'unmuting the music',
        feed: 'music',
        before: 'engine.setMusicVolume(0)',
        change: 'engine.setMusicVolume(0.85)',
        from: 0,
        to: 0.85,
      },
      { name: 'the master knob', feed: 'music', change: 'engine.setMasterVolume(0.2)', from: 1, to: 0.2 },
      { name: 'muting the effects', feed: 'sfx', change: 'engine.setSfxBusVolume(0)', from: 1, to: 0 },
      {
        name: 'stopping every effect during a duck',
        feed: 'music',
        before: 'quiet()',
        change: 'engine.stopAllSfx()',
        from: 0.3,
        to: 1,
      },
      {
        name: 'a duck with no attack time',
        feed: 'music',
        before: 'engine.duckAttack = 0',
        change: 'quiet()',
        from: 1,
        to: 0.3,
      },
    ];
    for (const c of cases) {
      const out = await renderBusChange(c);
      near(at(out, 0.29), c.from, 1e-3, `${c.name}: level before`);
      near(at(out, 0.55), c.to, 1e-3, `${c.name}: level after`);
      const allowed = Math.abs(c.to - c.from) / (0.002 * SR);
      let step = 0;
      for (let i = Math.round(0.25 * SR); i < out.length; i++)
        step = Math.max(step, Math.abs(out[i] - out[i - 1]));
      assert.ok(step <= allowed, `${c.name}: a step of ${step} between two samples (at most ${allowed})`);
    }
  });

  test('a music volume change while effects sound becomes the resting level, still ducked', async () => {
    const out = await renderBusChange({
      feed: 'music',
      before: 'engine.setMusicVolume(0.5); engine.duckAmount = 0.3; quiet()',
      change: 'engine.setMusicVolume(0.8)',
    });
    near(at(out, 0.29), 0.15, 1e-3, 'ducked under the old volume');
    near(at(out, 0.4), 0.24, 1e-3, 'ducked under the new volume');
    const back = await renderBusChange({
      feed: 'music',
      before: 'engine.setMusicVolume(0.5); quiet(); engine.setMusicVolume(0.8)',
      change: 'engine.stopAllSfx()',
    });
    near(at(back, 0.4), 0.8, 1e-3, 'the duck ends at the new volume');
  });
});

describe('ducking on a live context', () => {
  test('music ducks to music volume x amount while voices overlap and comes back after 200 ms + release', async () => {
    const trace = await chrome.page.evaluate(async () => {
      const { SoundEngine } = globalThis.audioLab;
      const ctx = new AudioContext();
      await ctx.resume();
      const engine = new SoundEngine({ context: () => ctx });
      engine.init();
      engine.setMusicVolume(0.5);
      engine.duckAmount = 0.3;
      const music = new ConstantSourceNode(ctx, { offset: 1 });
      music.connect(engine.getMusicGainNode());
      music.start();
      const buffer = ctx.createBuffer(2, Math.round(ctx.sampleRate * 0.3), ctx.sampleRate);
      const samples = [];
      const data = new Float32Array(engine.musicAnalyser.fftSize);
      const read = () => {
        engine.musicAnalyser.getFloatTimeDomainData(data);
        samples.push([ctx.currentTime, data[data.length - 1]]);
      };
      await new Promise((r) => setTimeout(r, 200));
      const timer = setInterval(read, 5);
      const t0 = ctx.currentTime;
      engine.playSfx(buffer, { volume: 1, attack: 0 }, 'one_shot', '0-1');
      await new Promise((r) => setTimeout(r, 150));
      const t1 = ctx.currentTime;
      engine.playSfx(buffer, { volume: 1, attack: 0 }, 'one_shot', '0-2');
      await new Promise((r) => setTimeout(r, 1400));
      clearInterval(timer);
      music.stop();
      await ctx.close();
      return { second: t1 - t0, samples: samples.map(([t, v]) => [t - t0, v]) };
    });
    const { samples, second } = trace;
    const lastVoiceEnd = second + 0.3;
    const span = (a, b) => samples.filter(([t]) => t >= a && t <= b);
    const between = (a, b) => span(a, b).map(([, v]) => v);
    const expectLevel = (a, b, level, what) => {
      for (const [t, v] of span(a, b))
        near(v, level, 0.005, `${what} (${t.toFixed(3)} s after the first voice)`);
    };
    // Slack for the time the page's timers and the render thread take.
    const slack = 0.04;
    expectLevel(0.05 + slack, lastVoiceEnd, 0.15, 'ducked while voices play');
    expectLevel(lastVoiceEnd, lastVoiceEnd + 0.2, 0.15, 'held for 200 ms');
    const back = lastVoiceEnd + 0.2 + 0.4 + 2 * slack;
    const restored = between(back, back + 0.3);
    assert.ok(restored.length > 5, 'samples after the release');
    expectLevel(back, back + 0.3, 0.5, 'back at the music volume');
    // The release starts from the ducked level: never above the ramp from 0.15 that begins 200 ms after the
    // last voice (a late timer only lowers it).
    const releaseFrom = lastVoiceEnd + 0.2;
    for (const [t, v] of span(releaseFrom, releaseFrom + 0.4)) {
      const ceiling = 0.15 + (0.35 * (t - releaseFrom)) / 0.4 + 0.02;
      assert.ok(v <= ceiling, `release at ${t.toFixed(3)} s: ${v} above ${ceiling}`);
    }
    assert.ok(
      between(releaseFrom, back).some((v) => v > 0.2 && v < 0.45),
      'the release ramps rather than jumps',
    );
  });
});

describe('voices on a live context', () => {
  test('levels and progress follow the voices; stopping by key answers whether one was found', async () => {
    const r = await chrome.page.evaluate(async () => {
      const { SoundEngine } = globalThis.audioLab;
      const ctx = new AudioContext();
      await ctx.resume();
      let now = 1000;
      const engine = new SoundEngine({ context: () => ctx, clock: () => now });
      engine.init();
      const empty = engine.getSfxLevels();
      const noise = ctx.createBuffer(2, ctx.sampleRate, ctx.sampleRate);
      for (let c = 0; c < 2; c++)
        noise.getChannelData(c).forEach((_, i, d) => (d[i] = Math.random() * 2 - 1));
      engine.playSfx(noise, { volume: 1, attack: 0 }, 'one_shot', '0-1');
      engine.playSfx(noise, { volume: 1, attack: 0, pitch: 2 }, 'loop', '0-2');
      await new Promise((res) => setTimeout(res, 150));
      now += 750;
      const playing = Object.values(engine.getSfxLevels());
      const missing = engine.stopSfxByPadId('3-9');
      const found = engine.stopSfxByPadId('0-1');
      const left = Object.values(engine.getSfxLevels()).map((l) => l.padId);
      engine.stopAllSfx();
      const none = Object.keys(engine.getSfxLevels()).length;
      await ctx.close();
      return { empty, playing, missing, found, left, none };
    });
    assert.deepEqual(r.empty, {});
    const [once, loop] = r.playing;
    assert.equal(once.padId, '0-1');
    near(once.progress, 0.75, 1e-9, 'one pass of 1 s, 750 ms in');
    assert.ok(once.level > 0.3, `level of a sounding voice ${once.level}`);
    // A loop at double rate passes its 1 s region every 500 ms.
    near(loop.progress, 0.5, 1e-9, 'loop progress wraps at region / pitch');
    assert.equal(r.missing, false);
    assert.equal(r.found, true);
    assert.deepEqual(r.left, ['0-2']);
    assert.equal(r.none, 0);
  });

  test('a fallback voice meters 0, counts 10 s, and never starts when stopped before its source is ready', async () => {
    const r = await chrome.page.evaluate(async () => {
      const { SoundEngine, createFallbackElement } = globalThis.audioLab;
      const ctx = new AudioContext();
      let now = 0;
      const elements = [];
      const engine = new SoundEngine({
        context: () => ctx,
        clock: () => now,
        createElement: (s, loop) => {
          const el = createFallbackElement(s, loop);
          elements.push(el);
          return el;
        },
      });
      // A short silent WAV as a data URL: it goes through a blob before the element gets it.
      const wav = new Uint8Array(44 + 800);
      const dv = new DataView(wav.buffer);
      const put = (o, s) => [...s].forEach((ch, i) => (wav[o + i] = ch.charCodeAt(0)));
      put(0, 'RIFF');
      dv.setUint32(4, 36 + 800, true);
      put(8, 'WAVEfmt ');
      dv.setUint32(16, 16, true);
      dv.setUint16(20, 1, true);
      dv.setUint16(22, 1, true);
      dv.setUint32(24, 8000, true);
      dv.setUint32(28, 16000, true);
      dv.setUint16(32, 2, true);
      dv.setUint16(34, 16, true);
      put(36, 'data');
      dv.setUint32(40, 800, true);
      const dataUrl = 'data:audio/wav;base64,' + btoa(String.fromCharCode(...wav));

      engine.playDataUrl(dataUrl, {}, 'one_shot', '0-5');
      engine.stopSfxByPadId('0-5');
      engine.playDataUrl(dataUrl, { volume: 7, pitch: Number.NaN }, 'loop', '0-6');
      await new Promise((res) => setTimeout(res, 300));
      now = 4000;
      const early = Object.values(engine.getSfxLevels());
      now = 25000;
      const late = Object.values(engine.getSfxLevels());
      const [stopped, live] = elements;
      const out = {
        stoppedSrc: stopped.getAttribute('src'),
        stoppedPaused: stopped.paused,
        liveSrc: live.getAttribute('src') ?? '',
        liveVolume: live.volume,
        liveRate: live.playbackRate,
        liveLoop: live.loop,
        early,
        late,
      };
      engine.stopAllSfx();
      out.liveSrcAfterStop = live.getAttribute('src');
      await ctx.close();
      return out;
    });
    assert.equal(r.stoppedSrc, null, 'the stopped voice never got its source');
    assert.equal(r.stoppedPaused, true);
    assert.match(r.liveSrc, /^blob:/);
    assert.equal(r.liveVolume, 1);
    assert.equal(r.liveRate, 1);
    assert.equal(r.liveLoop, true);
    assert.deepEqual(r.early, [{ level: 0, progress: 0.4, padId: '0-6' }]);
    near(r.late[0].progress, 0.5, 1e-9, 'a looping fallback voice wraps every 10 s');
    assert.equal(r.liveSrcAfterStop, null);
  });

  test('a fallback voice whose audio cannot play ends and says why', async () => {
    for (const [name, url] of [
      ['a missing file', 'no-such-file.wav'],
      ['bytes that are not audio', 'junk.wav'],
    ]) {
      const handle = await chrome.page.evaluateHandle((url) => {
        const { SoundEngine } = globalThis.audioLab;
        const engine = new SoundEngine({ context: () => new AudioContext() });
        const seen = { reasons: [], engine };
        engine.playDataUrl(url, {}, 'one_shot', '0-7', (reason) => seen.reasons.push(reason));
        seen.sounding = Object.keys(engine.getSfxLevels()).length;
        return seen;
      }, url);
      await chrome.page.waitForFunction((seen) => seen.reasons.length > 0, handle);
      const r = await handle.evaluate((seen) => ({
        sounding: seen.sounding,
        reasons: seen.reasons,
        left: Object.keys(seen.engine.getSfxLevels()).length,
      }));
      assert.equal(r.sounding, 1, `${name}: a voice while it loads`);
      assert.deepEqual(r.reasons, ['the file is missing or its format is not supported'], name);
      assert.equal(r.left, 0, `${name}: the voice has ended`);
    }
  });

  test('stopping everything during a duck puts the music back at its volume at once', async () => {
    const r = await chrome.page.evaluate(async () => {
      const { SoundEngine } = globalThis.audioLab;
      const ctx = new AudioContext();
      await ctx.resume();
      const engine = new SoundEngine({ context: () => ctx });
      engine.setMusicVolume(0.5);
      const music = new ConstantSourceNode(ctx, { offset: 1 });
      music.connect(engine.getMusicGainNode());
      music.start();
      const data = new Float32Array(engine.musicAnalyser.fftSize);
      const level = () => (engine.musicAnalyser.getFloatTimeDomainData(data), data[data.length - 1]);
      engine.playSfx(ctx.createBuffer(2, ctx.sampleRate * 2, ctx.sampleRate), {}, 'one_shot', '0-1');
      await new Promise((res) => setTimeout(res, 150));
      const ducked = level();
      engine.stopAllSfx();
      await new Promise((res) => setTimeout(res, 40));
      const restored = level();
      await new Promise((res) => setTimeout(res, 400));
      const later = level();
      await ctx.close();
      return {
        ducked,
        restored,
        later,
        active: engine.duckActive,
        scheduled: engine.duckRecoveryScheduled,
      };
    });
    near(r.ducked, 0.15, 0.005, 'ducked');
    near(r.restored, 0.5, 0.005, 'restored at once');
    near(r.later, 0.5, 0.005, 'no late release');
    assert.equal(r.active, false);
    assert.equal(r.scheduled, false);
  });
});
