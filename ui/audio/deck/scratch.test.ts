import { describe, expect, it } from 'vitest';
import { FRAME_MS, playerRig, playing, track, type Rig } from '../../testing/playerRig';
import type { FakeParam, FakeSource } from '../../testing/testAudio';

const calls = (p: unknown) => (p as FakeParam).calls;
const lastCall = (p: unknown) => calls(p).at(-1);
const node = (r: Rig) => r.player.scratchNode as unknown as FakeSource | undefined;

/** One scratch step `ms` after the previous one. */
function stepAfter(r: Rig, ms: number) {
  r.idle(ms - FRAME_MS);
  r.step();
}

/** A 60 s track paused at `at` s, scratching; each sample of the track is its frame number. */
async function scratchingAt(at: number) {
  const r = playerRig({ seconds: { a: 60 } });
  await r.player.load(track('a'), true);
  r.player.buffer!.getChannelData(0).forEach((_, i, a) => (a[i] = i));
  r.player.seek(at);
  r.player.pause(true);
  r.player.startScratch();
  return r;
}

/** The track frame a source plays first from its start offset. */
const frameHeard = (source: FakeSource) =>
  source.buffer!.getChannelData(0)[Math.round(source.started!.offset * 48000)];

describe('scratching', () => {
  it('smooths the drag speed, caps the rate at 4 and goes silent when held still', async () => {
    const r = await scratchingAt(5);
    expect(node(r)!.started!.offset).toBe(5);
    r.player.scratch(5.5, 99);
    stepAfter(r, 100);
    expect(r.player.scratchVelocity).toBeCloseTo(3.5, 9);
    expect(lastCall(node(r)!.playbackRate)).toMatch(/^target 3\.5\d* @[\d.]+ tc 0\.01$/);
    r.player.scratch(6, 0);
    stepAfter(r, 100);
    expect(r.player.scratchVelocity).toBeCloseTo(4.55, 9);
    expect(lastCall(node(r)!.playbackRate)).toMatch(/^target 4 @/);
    expect(lastCall(r.player.scratchGain!.gain)).toMatch(/^target 0\.85 @/);

    const speeds = [];
    for (let i = 0; i < 6; i++) {
      stepAfter(r, 100);
      speeds.push(r.player.scratchVelocity);
    }
    expect(speeds.slice(0, 3).map((v) => v / 4.55)).toEqual(
      [0.3, 0.09, 0.027].map((f) => expect.closeTo(f, 9)),
    );
    expect(speeds.at(-1)).toBe(0);
    expect(lastCall(r.player.scratchGain!.gain)).toMatch(/^target 0 @/);
    expect(lastCall(node(r)!.playbackRate)).toMatch(/^target 0\.001 @/);
    expect(r.events('time').at(-1)).toEqual(['time', 6]);
    expect(r.player.getState()).toBe('paused');
  });

  it('keeps the forward source for a small backward wobble and swaps for a real one', async () => {
    const r = await scratchingAt(20);
    const forward = node(r)!;
    r.player.scratch(19.998, 0);
    stepAfter(r, 100);
    expect(r.player.scratchVelocity).toBeCloseTo(-0.014, 9);
    expect(node(r)).toBe(forward);
    expect(r.player.scratchDirection).toBe(1);

    r.player.scratch(19.5, 0);
    stepAfter(r, 100);
    expect(forward.stopped).toBe(true);
    const backward = node(r)!;
    // Heard at once, from the frame the scratch had reached, going back over the track.
    expect(frameHeard(backward)).toBe(Math.round(19.998 * 48000) - 1);
    expect(backward.buffer!.getChannelData(0)[Math.round(backward.started!.offset * 48000) + 1]).toBe(
      frameHeard(backward) - 1,
    );
    expect(backward.loop).toBe(false);
    expect(r.player.scratchDirection).toBe(-1);
  });

  it('goes on backwards in a window further back before a long run leaves its window', async () => {
    const r = await scratchingAt(50);
    r.player.scratch(49, 0);
    stepAfter(r, 100);
    const first = node(r)!;
    expect(frameHeard(first)).toBe(50 * 48000 - 1);
    r.player.scratch(26.5, 0);
    stepAfter(r, 100);
    expect(node(r)).toBe(first);
    r.player.scratch(26.4, 0);
    stepAfter(r, 100);
    expect(first.stopped).toBe(true);
    expect(node(r)!.buffer === first.buffer).toBe(false);
    expect(frameHeard(node(r)!)).toBe(26.5 * 48000 - 1);
  });

  it('ignores a target outside a scratch, reads a non-finite one as 0 and holds it to the track', async () => {
    const r = await scratchingAt(5);
    r.player.stopScratch();
    r.player.scratch(30, 0);
    expect(r.player.scratchTargetTime).toBe(5);
    r.player.startScratch();
    r.player.scratch(Number.NaN, 0);
    expect(r.player.scratchTargetTime).toBe(0);
    r.player.scratch(500, 0);
    expect(r.player.scratchTargetTime).toBe(60);
  });

  it('without a buffer makes no sound and leaves the position', async () => {
    const r = playerRig();
    await r.player.load(track('missing', { durationSec: 100 }));
    r.player.startScratch();
    r.player.scratch(40, 0);
    stepAfter(r, 100);
    expect(r.ctx.sources()).toEqual([]);
    expect(r.player.getCurrentTime()).toBe(0);
  });

  it('resumes a deck that was playing at once from the scratch position, stopping the pads', async () => {
    const r = await playing(60);
    r.player.seek(10);
    r.mixer.stopAllSfx.mockClear();
    r.player.startScratch();
    expect(r.player.getState()).toBe('paused');
    r.player.scratch(30, 0);
    stepAfter(r, 100);
    r.player.stopScratch();
    expect(r.player.getState()).toBe('playing');
    expect(r.source().started!.offset).toBe(30);
    expect(r.source().playbackRate.value).toBe(1);
    expect(r.mixer.stopAllSfx).toHaveBeenCalledWith(0.05);
    expect(r.ctx.sources().filter((s) => !s.stopped)).toEqual([r.source()]);
  });

  it('leaves a deck that was paused paused at the scratch position, silent', async () => {
    const r = await scratchingAt(10);
    r.player.scratch(30, 0);
    stepAfter(r, 100);
    r.player.stopScratch();
    expect(r.player.getState()).toBe('paused');
    expect(r.player.getCurrentTime()).toBe(30);
    expect(r.ctx.sources().filter((s) => !s.stopped)).toEqual([]);
    expect(r.player.scratchGain).toBeUndefined();
    r.step(3);
    expect(r.frames.size).toBe(0);
  });

  it('ends a brake under way and counts as sound for the idle context', async () => {
    const r = await playing(60);
    r.step(40);
    r.player.pause();
    const braking = r.source();
    r.player.startScratch();
    expect(braking.stopped).toBe(true);
    expect(r.player.isStopping).toBe(false);
    expect(r.player.isSounding()).toBe(true);
    r.player.stopScratch();
    expect(r.player.isSounding()).toBe(false);
  });
});
