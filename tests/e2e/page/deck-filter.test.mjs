// The deck filter knob rendered in Chromium through the player's own chain (source, gain, effect unit,
// filter) on an OfflineAudioContext at 44.1 kHz, measured once the knob's glide has settled.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { closeAll } from '../harness/browser.mjs';
import { openAudioLab } from './audio-lab.mjs';

let chrome;
before(async () => {
  chrome = await openAudioLab({}, 'deck-lab.ts');
});
after(async () => {
  await closeAll();
  chrome?.remove();
});

/**
 * Renders a sine of each frequency through a player whose filter is at `value`; answers the output's level
 * against the input's in dB over the last half second, the raw samples and the filter's frequency then.
 */
const render = (value, frequencies) =>
  chrome.page.evaluate(
    async ({ value, frequencies }) => {
      const SR = 44100;
      const { offlinePlayer } = globalThis.audioLab;
      const results = [];
      for (const hz of frequencies) {
        const ctx = new OfflineAudioContext(1, SR * 1.5, SR);
        const tone = ctx.createBuffer(1, SR * 1.5, SR);
        const data = tone.getChannelData(0);
        for (let i = 0; i < data.length; i++) data[i] = 0.5 * Math.sin((2 * Math.PI * hz * i) / SR);
        const player = await offlinePlayer(ctx, tone);
        player.setFilter(value);
        const out = (await ctx.startRendering()).getChannelData(0);
        const rms = (a) => Math.sqrt(a.reduce((s, x) => s + x * x, 0) / a.length);
        const from = SR;
        const level = rms(out.subarray(from)) / (rms(data.subarray(from)) * player.volume);
        results.push({
          db: 20 * Math.log10(level),
          samples: Array.from(out.subarray(from, from + 2048)),
          frequency: player.getFilterNode().frequency.value,
          type: player.getFilterNode().type,
        });
      }
      return results;
    },
    { value, frequencies },
  );

test('a quarter turn is a low-pass at 1050 Hz: 5 kHz falls more than 12 dB, 200 Hz stays within 1 dB', async () => {
  const [high, low] = await render(0.25, [5000, 200]);
  assert.ok(high.db < -12, `5 kHz at ${high.db} dB`);
  assert.ok(Math.abs(low.db) < 1, `200 Hz at ${low.db} dB`);
  assert.equal(high.type, 'lowpass');
  assert.ok(Math.abs(high.frequency - 1050) < 0.5, `frequency ${high.frequency}`);
});

test('three quarters is a high-pass at 1050 Hz: 200 Hz falls more than 12 dB, 5 kHz stays within 1 dB', async () => {
  const [high, low] = await render(0.75, [5000, 200]);
  assert.ok(low.db < -12, `200 Hz at ${low.db} dB`);
  assert.ok(Math.abs(high.db) < 1, `5 kHz at ${high.db} dB`);
  assert.equal(high.type, 'highpass');
  assert.ok(Math.abs(high.frequency - 1050) < 0.5, `frequency ${high.frequency}`);
});

test('the centre passes both within 0.5 dB', async () => {
  const [high, low] = await render(0.5, [5000, 200]);
  assert.ok(Math.abs(high.db) < 0.5, `5 kHz at ${high.db} dB`);
  assert.ok(Math.abs(low.db) < 0.5, `200 Hz at ${low.db} dB`);
});

test('past either end the knob renders as at that end', async () => {
  for (const [beyond, end] of [
    [-1, 0],
    [2, 1],
  ]) {
    const [a] = await render(beyond, [1000]);
    const [b] = await render(end, [1000]);
    assert.deepEqual(a.samples, b.samples, `${beyond} renders as ${end}`);
  }
});
