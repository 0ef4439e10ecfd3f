import { describe, expect, it } from 'vitest';
import { flush, playerRig, track } from '../../testing/playerRig';
import type { SharedRoad } from './preload';
import { TAKEOVER_LEAD } from './takeover';
import { fakeTrackBuffer } from '../../testing/testAudio';

const HEAD = 10;
const WHOLE = 60;
// A low rate keeps the buffers small.
const RATE = 1000;

/** A rig whose tracks sound from a 10 s head while their 60 s whole waits for `arrive`. */
function headRig() {
  const wholes = new Map<string, (b: AudioBuffer | null) => void>();
  const buffers = new Map<string, AudioBuffer>();
  const road = (url: string): SharedRoad => {
    const whole = fakeTrackBuffer(WHOLE, RATE);
    buffers.set(url, whole);
    return {
      head: Promise.resolve({ buffer: fakeTrackBuffer(HEAD, RATE), duration: WHOLE }),
      whole: new Promise((resolve) => wholes.set(url, resolve)),
    };
  };
  const rig = playerRig({ road });
  rig.player.vinylStartTime = 0;
  return {
    ...rig,
    whole: (id: string) => buffers.get(`/music/${id}.wav`)!,
    arrive: async (id: string, ok = true) => {
      const url = `/music/${id}.wav`;
      wholes.get(url)!(ok ? buffers.get(url)! : null);
      await flush();
    },
    sources: () => rig.ctx.sources(),
  };
}

describe('the whole track taking over from its head', () => {
  it('starts the whole at a scheduled time from the frame the head reaches then, and stops the head there', async () => {
    const r = headRig();
    await r.player.load(track('a'), true);
    const head = r.source();
    expect(head.buffer!.duration).toBe(HEAD);
    // The track is as long as the whole; the waveforms get no head to draw.
    expect(r.player.getDuration()).toBe(WHOLE);
    expect(r.player.getBuffer()).toBeNull();
    r.step(30);
    await r.arrive('a');
    const whole = r.source();
    expect(whole).not.toBe(head);
    expect(whole.buffer).toBe(r.whole('a'));
    const when = whole.started!.when;
    expect(when).toBeCloseTo(r.ctx.currentTime + TAKEOVER_LEAD, 9);
    expect(head.stopAt).toBe(when);
    expect(whole.started!.offset).toBeCloseTo(when - head.started!.when, 9);
    // Same gain, so a fade under way carries on; the position runs on without a step.
    expect(whole.outputs).toEqual(head.outputs);
    expect(r.player.getBuffer()).toBe(r.whole('a'));
    expect(r.player.getCurrentTime()).toBeCloseTo(r.ctx.currentTime - head.started!.when, 9);
  });

  it('waits for a vinyl start to reach full speed before it takes over', async () => {
    const r = headRig();
    r.player.vinylStartTime = 0.5;
    await r.player.load(track('a'), true);
    r.step(5);
    await r.arrive('a');
    expect(r.sources()).toHaveLength(1);
    r.step(40);
    expect(r.player.currentRate).toBe(1);
    const whole = r.source();
    expect(whole.buffer).toBe(r.whole('a'));
    expect(r.sources()[0].stopAt).toBe(whole.started!.when);
  });

  it('never counts the head running out as the end of the track: the deck holds and goes on from there', async () => {
    const r = headRig();
    r.player.setQueue(['a', 'b'], 0);
    r.player.setTransitionMode('crossfade', 2);
    await r.player.load(track('a'), true);
    r.step(Math.ceil((HEAD * 1000) / 16) + 2);
    // Within the transition length of the head's end, no transition was triggered.
    r.source().end();
    expect(r.events('advance')).toEqual([]);
    expect(r.player.getState()).toBe('playing');
    const held = r.player.getCurrentTime();
    expect(held).toBeCloseTo(HEAD, 6);
    r.step(10);
    expect(r.player.getCurrentTime()).toBe(held);
    await r.arrive('a');
    expect(r.source().buffer).toBe(r.whole('a'));
    expect(r.source().started!.offset).toBe(held);
  });

  it('plays a seek past the head from that position once the whole arrives, without a second seek', async () => {
    const r = headRig();
    await r.player.load(track('a'), true);
    r.step(10);
    r.player.seek(42);
    expect(r.player.getCurrentTime()).toBeCloseTo(42, 6);
    // Nothing past the head's end to play: no source, the position held.
    expect(r.player.source).toBeUndefined();
    r.step(20);
    expect(r.player.getCurrentTime()).toBe(42);
    await r.arrive('a');
    expect(r.source().buffer).toBe(r.whole('a'));
    expect(r.source().started!.offset).toBe(42);
  });

  it('swaps the buffer of a paused deck and plays the whole from its position on the next play', async () => {
    const r = headRig();
    await r.player.load(track('a'), true);
    r.step(10);
    r.player.pause(true);
    await r.arrive('a');
    expect(r.player.getBuffer()).toBe(r.whole('a'));
    const at = r.player.getCurrentTime();
    r.player.play(true);
    expect(r.source().buffer).toBe(r.whole('a'));
    expect(r.source().started!.offset).toBe(at);
  });

  it('drops a whole that arrives after another track was loaded', async () => {
    const r = headRig();
    await r.player.load(track('a'), true);
    await r.player.load(track('b'), true);
    const bHead = r.source();
    await r.arrive('a');
    expect(r.source()).toBe(bHead);
    expect(r.player.getDuration()).toBe(WHOLE);
  });

  it('lets the head stand for the track when the whole cannot be had', async () => {
    const r = headRig();
    r.player.setQueue(['a', 'b'], 0);
    await r.player.load(track('a'), true);
    await r.arrive('a', false);
    expect(r.player.getDuration()).toBe(HEAD);
    r.source().end();
    expect(r.events('advance')).toEqual([['advance', 'b', 1, false]]);
  });

  it('guesses the tempo of the whole, not the head, and scratches backwards over the whole', async () => {
    const r = headRig();
    await r.player.load(track('a'), true);
    expect(r.guess).not.toHaveBeenCalled();
    await r.arrive('a');
    // Once the seam has sounded (the lead, and 400 ms after it).
    expect(r.guess).not.toHaveBeenCalled();
    r.step(Math.ceil((TAKEOVER_LEAD * 1000 + 400) / 16) + 4);
    expect(r.guess).toHaveBeenCalledWith(r.whole('a'));
    // Past the head's end, backwards over the whole.
    r.whole('a').getChannelData(0).fill(1);
    r.player.pause(true);
    r.player.seek(HEAD + 20);
    r.player.startScratch();
    r.player.scratch(HEAD + 19, 0);
    r.step(4);
    const backward = r.player.scratchNode as unknown as { buffer: AudioBuffer; started: { offset: number } };
    expect(backward.buffer.getChannelData(0)[Math.round(backward.started.offset * RATE)]).toBe(1);
  });
});
