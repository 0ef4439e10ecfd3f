import { afterEach, describe, expect, it, vi } from 'vitest';
import { flush, playerRig, playing, track } from '../../testing/playerRig';
import type { FakeParam } from '../../testing/testAudio';
import { DECLICK, SCHEDULE_LEAD } from './gainMoves';

afterEach(() => vi.restoreAllMocks());

const param = (p: unknown) => p as FakeParam;

describe('loading', () => {
  it('reports a load with autoplay in order and writes the decoded length into the record', async () => {
    const rig = playerRig({ seconds: { a: 61.5 } });
    const record = track('a', { durationSec: 60 });
    await rig.player.load(record, true);
    expect(rig.log).toEqual([
      ['state', 'stopped'],
      ['time', 0],
      ['track', 'a'],
      ['state', 'playing'],
    ]);
    expect(record.durationSec).toBe(61.5);
    expect(rig.player.track).toBe(record);
    expect(rig.mixer.stopAllSfx).toHaveBeenCalledWith(0.05);
    expect(rig.source().started).toEqual({ when: 0, offset: 0 });
    rig.step(2);
    expect(rig.events('time').length).toBe(3);
  });

  it('starts a track loaded over a sounding one once that one has fallen silent, never over it', async () => {
    const rig = await playing(60, (r) => (r.player.vinylStartTime = 0));
    rig.step(5);
    const old = rig.source();
    const fall = param(rig.gain().gain);
    await rig.player.load(track('a'), true);
    const quiet = fall.events.at(-1)!.time + DECLICK;
    expect(fall.valueAt(quiet)).toBeLessThan(0.02 * 0.85);
    expect(old.stopAt).toBeGreaterThan(quiet);
    expect(rig.source()).not.toBe(old);
    expect(rig.source().started?.when).toBeCloseTo(quiet, 9);
  });

  it('loads without playing unless asked', async () => {
    const rig = playerRig({ seconds: { a: 10 } });
    await rig.player.load(track('a'));
    expect(rig.player.getState()).toBe('stopped');
    expect(rig.player.getDuration()).toBe(10);
    expect(rig.ctx.sources()).toEqual([]);
  });

  it.each([
    ['without a url', track('a', { url: '' }), 'Cannot play "a": the track has no file'],
    [
      'whose source gives no buffer',
      track('missing'),
      'Cannot play "missing.wav": the file could not be read or decoded',
    ],
  ])(
    'says why a track %s gives nothing, loads nothing, and play then does nothing',
    async (_, record, why) => {
      const rig = playerRig();
      await rig.player.load(record, true);
      expect(rig.moves()).toEqual([['error', why]]);
      expect(rig.player.track).toBeNull();
      rig.player.play();
      expect(rig.player.getState()).toBe('stopped');
      expect(rig.ctx.sources()).toEqual([]);
    },
  );

  it('hands a known tempo to the effect unit and guesses none', async () => {
    const rig = playerRig({ seconds: { a: 10 } });
    await rig.player.load(track('a', { bpm: 128 }));
    expect(rig.player.effects.bpm).toBe(128);
    expect(rig.guess).not.toHaveBeenCalled();
  });

  it('guesses a missing tempo into the record and the library, not into the effect unit', async () => {
    const rig = playerRig({ seconds: { a: 10 } });
    const found = vi.fn();
    rig.player.tempoFound = found;
    rig.guess.mockResolvedValueOnce({ bpm: 119.6 });
    const record = track('a');
    await rig.player.load(record);
    await flush();
    expect(rig.guess).toHaveBeenCalledWith(rig.player.buffer);
    expect(record.bpm).toBe(120);
    expect(found).toHaveBeenCalledWith('a', 120);
    expect(rig.player.effects.bpm).toBe(120);
    rig.player.effects.setBpm(90);
    await rig.player.load(track('a', { bpm: 0 }));
    await flush();
    expect(rig.player.effects.bpm).toBe(90);
  });

  it('warns of a failed guess and tries again at the next load', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const rig = playerRig({ seconds: { a: 10 } });
    rig.guess.mockRejectedValueOnce(new Error('no beats'));
    const record = track('a');
    await rig.player.load(record);
    await flush();
    expect(warn).toHaveBeenCalledWith('BPM analysis failed:', new Error('no beats'));
    expect(record.bpm).toBe(0);
    await rig.player.load(record);
    expect(rig.guess).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['the first finishes first', ['a', 'b']],
    ['the second finishes first', ['b', 'a']],
  ])('lets the latest of two overlapping loads win when %s', async (_, order) => {
    const rig = playerRig();
    rig.holdDecodes();
    const first = rig.player.load(track('a'), true);
    const second = rig.player.load(track('b'), true);
    for (const id of order) await rig.finish(id, 30);
    await Promise.all([first, second]);
    expect(rig.player.track?.id).toBe('b');
    expect(rig.events('track')).toEqual([['track', 'b']]);
    expect(rig.ctx.sources()).toHaveLength(1);
    expect(rig.guess).toHaveBeenCalledTimes(1);
    expect(rig.player.getState()).toBe('playing');
  });
});

describe('vinyl start and brake', () => {
  it('spins the rate up over the start time while the position follows the rate', async () => {
    const rig = await playing(60, (r) => (r.player.vinylStartTime = 0.5));
    expect(param(rig.source().playbackRate).value).toBe(0);
    rig.step(16);
    expect(rig.player.currentRate).toBeCloseTo(0.512, 6);
    expect(param(rig.source().playbackRate).value).toBeCloseTo(0.512, 6);
    // The integral of the straight ramp: t^2 / (2 x 0.5) at t = 0.256 s.
    expect(rig.player.getCurrentTime()).toBeCloseTo(0.256 ** 2, 9);
    rig.step(16);
    expect(rig.player.currentRate).toBe(1);
    const based = rig.player.getCurrentTime();
    rig.step(10);
    expect(rig.player.getCurrentTime()).toBeCloseTo(based + 0.16, 6);
  });

  it('starts at full rate with a start time of 0, and for an immediate play', async () => {
    const rig = await playing(60, (r) => (r.player.vinylStartTime = 0));
    expect(param(rig.source().playbackRate).value).toBe(1);
    rig.player.pause(true);
    rig.player.vinylStartTime = 0.5;
    rig.player.play(true);
    expect(rig.player.currentRate).toBe(1);
  });

  it('brakes to a standstill: paused at once, the rate falling, the level held and then let go', async () => {
    const rig = await playing(60, (r) => {
      r.player.vinylStartTime = 0;
      r.player.vinylStopTime = 0.8;
    });
    rig.step(10);
    const source = rig.source();
    const gain = rig.gain();
    rig.log.length = 0;
    rig.player.pause();
    expect(rig.log).toEqual([['state', 'paused']]);
    expect(rig.player.isStopping).toBe(true);
    const at = rig.ctx.currentTime;
    const fall = param(gain.gain).events.at(-1)!;
    expect(fall).toMatchObject({ kind: 'target', value: 0, tc: 0.05 });
    expect(fall.time).toBeCloseTo(at + 0.7, 9);
    expect(param(gain.gain).valueAt(at + 0.69)).toBeCloseTo(0.85, 9);
    // The standstill's stop is on the audio clock, after the level has fallen away.
    expect(source.stopAt).toBeCloseTo(at + 0.8 + 0.25, 9);
    rig.step(25);
    expect(rig.player.currentRate).toBeCloseTo(0.5, 6);
    rig.step(25);
    expect(rig.player.isStopping).toBe(false);
    expect(source.stopAt).toBeCloseTo(rig.ctx.currentTime + SCHEDULE_LEAD + 2 * DECLICK, 9);
    expect(rig.frames.size).toBe(0);
    // Half the rate on average over 0.8 s: about 0.4 s further than where the brake began.
    const reached = rig.player.getCurrentTime();
    expect(reached).toBeCloseTo(0.16 + 0.4, 1);
    rig.player.play(true);
    expect(rig.source().started?.offset).toBe(reached);
  });

  it('stops at once for an immediate pause', async () => {
    const rig = await playing();
    const source = rig.source();
    rig.log.length = 0;
    rig.player.pause(true);
    expect(source.stopped).toBe(true);
    expect(rig.log).toEqual([
      ['state', 'paused'],
      ['time', 0],
    ]);
    expect(rig.frames.size).toBe(0);
  });

  it('ends a brake under way when played again, from where the brake had got to', async () => {
    const rig = await playing(60, (r) => (r.player.vinylStartTime = 0));
    rig.step(10);
    const braking = rig.source();
    rig.player.pause();
    rig.step(10);
    const reached = rig.player.getCurrentTime();
    rig.player.play(true);
    expect(braking.stopped).toBe(true);
    expect(rig.source()).not.toBe(braking);
    expect(rig.source().started?.offset).toBe(reached);
    expect(rig.player.isStopping).toBe(false);
  });
});

describe('seeking and stopping', () => {
  it.each([
    [-3, 0],
    ['x', 0],
    [Number.NaN, 0],
    [12.5, 12.5],
    [1e9, 60],
  ])('seek(%s) goes to %d', async (to, at) => {
    const rig = await playing(60);
    rig.player.pause(true);
    rig.player.seek(to as number);
    expect(rig.player.getCurrentTime()).toBe(at);
    expect(rig.player.getState()).toBe('paused');
  });

  it('restarts at once from the new position when playing, reporting only "playing"', async () => {
    const rig = await playing(60, (r) => (r.player.vinylStartTime = 0.5));
    const old = rig.source();
    rig.log.length = 0;
    rig.player.seek(20);
    expect(old.stopped).toBe(true);
    expect(rig.log).toEqual([
      ['time', 20],
      ['state', 'playing'],
    ]);
    expect(rig.source().started?.offset).toBe(20);
    expect(rig.player.currentRate).toBe(1);
    expect(rig.mixer.stopAllSfx).toHaveBeenCalledTimes(2);
  });

  it('stops at position 0 and keeps the track', async () => {
    const rig = await playing(60, (r) => (r.player.vinylStartTime = 0));
    rig.step(5);
    rig.log.length = 0;
    rig.player.stop();
    expect(rig.log).toEqual([
      ['state', 'stopped'],
      ['time', 0],
    ]);
    expect(rig.player.getCurrentTime()).toBe(0);
    expect(rig.player.getTrack()?.id).toBe('a');
    expect(rig.frames.size).toBe(0);
  });

  it('is never moved on by a source whose end fires when it is stopped', async () => {
    const rig = await playing(5, (r) => {
      r.ctx.endOnStop = true;
      r.player.setQueue(['a', 'b', 'c'], 0);
      r.player.vinylStartTime = 0;
      r.player.setTransitionMode('crossfade', 2);
    });
    rig.player.seek(1);
    rig.player.pause();
    rig.step(60);
    rig.player.play(true);
    rig.player.stop();
    rig.player.play(true);
    rig.step(1);
    rig.player.pause(true);
    expect(rig.events('advance')).toEqual([]);
    expect(rig.player.queueIndex).toBe(0);
  });
});
