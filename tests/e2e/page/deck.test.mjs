// The music deck rendered in Chromium: the effect unit's echo and its bypass, and the deck's fade-out,
// through an OfflineAudioContext; and a real tempo guess of a generated kick track on the live context.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { closeAll } from '../harness/browser.mjs';
import { kickWav } from '../harness/wav.mjs';
import { openAudioLab } from './audio-lab.mjs';

const SR = 48000;
let chrome;

before(async () => {
  chrome = await openAudioLab({ 'kick.wav': kickWav(20, 120) }, 'deck-lab.ts');
});
after(async () => {
  await closeAll();
  chrome?.remove();
});

const near = (actual, expected, tol, what) =>
  assert.ok(Math.abs(actual - expected) <= tol, `${what}: ${actual} is not within ${tol} of ${expected}`);

test('the echo at 120 bpm, beat 1, depth 0.5 repeats a burst every half second, dying away', async () => {
  const [during, first, second, later] = await chrome.page.evaluate(async (SR) => {
    const { EffectsChain } = globalThis.audioLab;
    const ctx = new OfflineAudioContext(1, SR * 3, SR);
    const fx = new EffectsChain(() => ctx);
    fx.setEffectType('echo');
    fx.setBeat(1);
    fx.setDepth(0.5);
    fx.setEnabled(true);
    // A 20 ms DC burst once every glide has settled; each repeat is read in its middle, past the edges
    // where the low-pass rings (a feedback repeat runs a render quantum late).
    const burst = ctx.createBuffer(1, Math.round(SR * 0.02), SR);
    burst.getChannelData(0).fill(1);
    const source = ctx.createBufferSource();
    source.buffer = burst;
    source.connect(fx.getInputNode());
    fx.getOutputNode().connect(ctx.destination);
    source.start(1);
    const out = (await ctx.startRendering()).getChannelData(0);
    return [1.01, 1.51, 2.0125, 2.51].map((t) => out[Math.round(t * SR)]);
  }, SR);
  near(during, Math.SQRT1_2, 0.005, 'the dry burst');
  near(first, Math.SQRT1_2, 0.005, 'the first repeat, unfiltered');
  near(second, Math.SQRT1_2 * 0.55, 0.01, 'the second repeat, after one pass of feedback');
  near(later, Math.SQRT1_2 * 0.55 * 0.55, 0.01, 'the third repeat');
});

test('the effect unit switched off passes its input through unchanged', async () => {
  const worst = await chrome.page.evaluate(async (SR) => {
    const { EffectsChain } = globalThis.audioLab;
    const ctx = new OfflineAudioContext(1, SR * 2, SR);
    const fx = new EffectsChain(() => ctx);
    fx.setEffectType('echo');
    fx.setDepth(0.5);
    fx.setEnabled(true);
    fx.setEnabled(false);
    const n = SR * 2;
    const input = ctx.createBuffer(1, n, SR);
    const data = input.getChannelData(0);
    for (let i = 0; i < n; i++) data[i] = 0.5 * Math.sin(i * 0.05) + 0.3 * Math.sin(i * 0.0071);
    const source = ctx.createBufferSource();
    source.buffer = input;
    source.connect(fx.getInputNode());
    fx.getOutputNode().connect(ctx.destination);
    source.start(0);
    const out = (await ctx.startRendering()).getChannelData(0);
    let worst = 0;
    for (let i = SR; i < n; i++) worst = Math.max(worst, Math.abs(out[i] - data[i]));
    return worst;
  }, SR);
  assert.ok(worst < 1e-3, `largest difference ${worst}`);
});

test('a fade-out begun long after the fade-in ended starts from the level the deck holds', async () => {
  const [before, justAfter, half, end] = await chrome.page.evaluate(async (SR) => {
    const { offlinePlayer } = globalThis.audioLab;
    const ctx = new OfflineAudioContext(1, SR * 3, SR);
    const dc = ctx.createBuffer(1, SR * 3, SR);
    dc.getChannelData(0).fill(1);
    const player = await offlinePlayer(ctx, dc);
    player.fadeIn(0.5);
    // 1.28 s is a render-quantum boundary, 0.78 s after the fade-in's last event.
    void ctx.suspend(1.28).then(() => {
      player.fadeOut(1);
      void ctx.resume();
    });
    const out = (await ctx.startRendering()).getChannelData(0);
    return [1.27, 1.29, 1.78, 2.4].map((t) => out[Math.round(t * SR)]);
  }, SR);
  near(before, 0.85, 0.002, 'held at the volume');
  near(justAfter, 0.85 * 0.99, 0.01, '10 ms into the fade-out');
  near(half, 0.425, 0.01, 'half way');
  near(end, 0, 0.001, 'after the fade-out');
});

test('a kick track at 120 bpm loaded without a tempo gets 120 in the library', async () => {
  await chrome.page.evaluate(async () => {
    const { musicPlayer, toPlayerTrack, useLibrary } = globalThis.audioLab;
    useLibrary.getState().addTracks([
      { id: 'kick', title: 'Kick', artist: '', album: '', url: 'kick.wav', source: 'user', addedAt: 1 },
    ]);
    await musicPlayer.load(toPlayerTrack(useLibrary.getState().tracks[0]));
  });
  await chrome.page.waitForFunction(
    () => globalThis.audioLab.useLibrary.getState().tracks[0].bpm !== undefined,
    null,
    { timeout: 60000 },
  );
  const { stored, record } = await chrome.page.evaluate(() => ({
    stored: globalThis.audioLab.useLibrary.getState().tracks[0].bpm,
    record: globalThis.audioLab.musicPlayer.track.bpm,
  }));
  assert.equal(stored, 120);
  assert.equal(record, 120);
});
