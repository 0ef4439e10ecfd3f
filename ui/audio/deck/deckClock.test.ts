import { afterEach, describe, expect, it, vi } from 'vitest';
import { flush, hiddenFor, playerRig, playing, track, type Rig } from '../../testing/playerRig';
import type { FakeParam, FakeSource } from '../../testing/testAudio';
import { DECLICK, SCHEDULE_LEAD } from './gainMoves';

afterEach(() => vi.restoreAllMocks());

const param = (p: unknown) => p as FakeParam;

/** A queue a, b, c of `secs` s tracks in `mode`, a playing from its start with no vinyl start. */
async function queued(mode: 'none' | 'crossfade', secs = 10, setup: (r: Rig) => void = () => {}) {
  const rig = await playing(secs, (r) => {
    r.player.setQueue(['a', 'b', 'c'], 0);
    r.player.setTransitionMode(mode, 2);
    r.player.vinylStartTime = 0;
    setup(r);
  });
  rig.loadOnAdvance();
  return rig;
}

describe('transitions on the audio clock, with no frame drawn', () => {
  it('crossfades through a queue of three in a hidden window, each on time', async () => {
    const rig = await queued('crossfade');
    expect(rig.frames.size).toBe(1);
    await hiddenFor(rig, 20_000);
    expect(rig.events('advance')).toEqual([
      ['advance', 'b', 1, false],
      ['advance', 'c', 2, false],
    ]);
    expect(rig.player.track?.id).toBe('c');
    // b began at a's 8 s, c at b's 8 s: 16 s on the audio clock.
    expect(rig.source().started).toEqual({ when: 16, offset: 0 });
    expect(rig.player.getCurrentTime()).toBeCloseTo(rig.ctx.currentTime - 16, 9);
  });

  it('in "none" starts the next item on the sample after the last of the one before', async () => {
    const rig = await queued('none', 5);
    const a = rig.source();
    // b is asked for a second ahead and decoded; the deck and what it shows stay a's until a ends.
    await hiddenFor(rig, 4_700);
    expect(rig.events('advance')).toEqual([['advance', 'b', 1, false]]);
    expect(rig.player.track?.id).toBe('a');
    await hiddenFor(rig, 200);
    expect(rig.player.track?.id).toBe('b');
    expect(rig.events('track')).toEqual([['track', 'a']]);
    await hiddenFor(rig, 200);
    expect(rig.events('track')).toEqual([
      ['track', 'a'],
      ['track', 'b'],
    ]);
    expect(rig.source()).not.toBe(a);
    expect(rig.source().started).toEqual({ when: 5, offset: 0 });
    // The outgoing track plays out by itself, at full level, and its end moves nothing.
    expect(a.stopped).toBe(false);
    a.end();
    expect(rig.events('advance')).toHaveLength(1);
    expect(rig.events('state')).toEqual([
      ['state', 'stopped'],
      ['state', 'playing'],
      ['state', 'playing'],
    ]);
  });

  it.each(['pause', 'seek'])(
    'a %s in the moment before the handover lets the outgoing track go too',
    async (move) => {
      const rig = await queued('none', 5);
      const a = rig.source();
      await hiddenFor(rig, 4_900);
      expect(rig.player.oldSource).toBe(a);
      expect(a.stopped).toBe(false);
      if (move === 'pause') rig.player.pause(true);
      else rig.player.seek(1);
      expect(a.stopped).toBe(true);
      expect(rig.player.oldSource).toBeUndefined();
    },
  );

  it('spins up and brakes by scheduled rates, the position following them', async () => {
    const rig = await playing(60, (r) => {
      r.player.vinylStartTime = 0.5;
      r.player.vinylStopTime = 0.8;
    });
    const source = rig.source();
    expect(param(source.playbackRate).calls).toEqual(['cancel @0', 'set 0 @0', 'ramp 1 @0.5']);
    rig.hidden(1000);
    const at = rig.ctx.currentTime;
    // 0.5 s of the ramp at half speed on average, then full speed.
    const reached = 0.25 + (at - 0.5);
    expect(rig.player.getCurrentTime()).toBeCloseTo(reached, 9);
    rig.player.pause();
    expect(param(source.playbackRate).valueAt(at + 0.4)).toBeCloseTo(0.5, 9);
    expect(param(source.playbackRate).valueAt(at + 0.8)).toBe(0);
    rig.hidden(1000);
    expect(rig.player.isStopping).toBe(false);
    expect(rig.player.getCurrentTime()).toBeCloseTo(reached + 0.4, 9);
    expect(source.stopped).toBe(true);
  });

  it('a brake during the vinyl start falls from the rate reached, in its share of the brake time', async () => {
    const rig = await playing(60, (r) => {
      r.player.vinylStartTime = 0.5;
      r.player.vinylStopTime = 0.8;
    });
    rig.hidden(256);
    rig.player.pause();
    expect(rig.player.currentRate).toBeCloseTo(0.512, 9);
    expect(rig.source().stopAt).toBeCloseTo(0.256 + 0.8 * 0.512 + 0.25, 9);
  });
});

describe('the deck never skips or waits for its own advance', () => {
  it('an end while the next item decodes does not advance again: b plays once decoded, then c', async () => {
    const rig = await queued('crossfade', 5);
    rig.holdDecodes();
    await hiddenFor(rig, 3_000);
    expect(rig.events('advance')).toEqual([['advance', 'b', 1, false]]);
    // a plays out while b decodes.
    rig.source().end();
    expect(rig.events('advance')).toHaveLength(1);
    expect(rig.player.getState()).toBe('stopped');
    await rig.finish('b', 5);
    expect(rig.player.track?.id).toBe('b');
    expect(rig.player.getState()).toBe('playing');
    expect(rig.source().started?.when).toBeCloseTo(rig.ctx.currentTime, 9);
    await hiddenFor(rig, 3_000);
    expect(rig.events('advance').map((e) => e[1])).toEqual(['b', 'c']);
  });

  it('a crossfade whose next item decodes late starts when it is there, under the sounding track', async () => {
    const rig = await queued('crossfade', 10);
    rig.holdDecodes();
    const a = rig.source();
    await hiddenFor(rig, 8_000);
    expect(rig.player.track?.id).toBe('a');
    rig.hidden(500);
    await rig.finish('b', 10);
    expect(rig.player.oldSource).toBe(a);
    const at = rig.ctx.currentTime;
    expect(rig.source().started).toEqual({ when: at, offset: 0 });
    expect(param(rig.player.oldGain!.gain).valueAt(at + 2)).toBe(0);
  });

  it.each([
    ['crossfade', true],
    ['crossfade', false],
    ['none', true],
    ['none', false],
  ] as const)(
    'in "%s" (next decoded ahead: %s) a receiver that hands the queue back at once gets one advance per track',
    async (mode, ahead) => {
      const rig = await queued(mode, 5);
      if (!ahead) rig.holdDecodes();
      const { player } = rig;
      // As the transport panel does: the queue store's new index comes back to the deck at once.
      player.setEventHandlers({
        ...player.events,
        onQueueAdvance: (id, index) => {
          rig.log.push(['advance', id, index]);
          player.setQueue(['a', 'b', 'c'], index);
          void player.load(track(id), true);
        },
      });
      // Past the advance (a second before a's end or trigger), then past b's start.
      await hiddenFor(rig, mode === 'none' ? 4_500 : 2_500);
      if (!ahead) await rig.finish('b', 5);
      await hiddenFor(rig, 1_500);
      expect(rig.events('advance')).toEqual([['advance', 'b', 1]]);
      expect(player.track?.id).toBe('b');
    },
  );

  it('the item shuffle will pick is said ahead, and the advance takes that very item', async () => {
    let r = 0.9;
    const rig = playerRig({ seconds: { a: 10, b: 10, c: 10, d: 10 }, random: () => r });
    const upcoming: string[] = [];
    rig.player.setEventHandlers({ ...rig.player.events, onUpcoming: (id) => upcoming.push(id) });
    rig.player.setQueue(['a', 'b', 'c', 'd'], 0);
    rig.player.setShuffle(true);
    expect(upcoming).toEqual(['b', 'd']);
    r = 0.1;
    expect(rig.player.advance()).toBe('d');
    // A queue edit makes a new pick, said again.
    rig.player.setQueue(['a', 'b', 'c', 'd', 'e'], 3);
    expect(upcoming.at(-1)).toBe(rig.player.upcoming());
  });
});

describe('a load that fails', () => {
  it('keeps the sounding track, says why, and the queue moves on into the item after', async () => {
    const rig = playerRig({ seconds: { a: 10, c: 10 }, reasons: { bad: 'Failed to decode audio data.' } });
    rig.player.setQueue(['a', 'bad', 'c'], 0);
    rig.player.setTransitionMode('crossfade', 2);
    rig.player.vinylStartTime = 0;
    await rig.player.load(track('a'), true);
    rig.loadOnAdvance();
    const a = rig.source();
    await hiddenFor(rig, 8_000);
    expect(rig.events('error')).toEqual([
      ['error', 'Cannot play "bad.wav": the file cannot be decoded (not audio, or damaged)'],
    ]);
    expect(rig.events('advance').map((e) => e[1])).toEqual(['bad', 'c']);
    expect(rig.player.track?.id).toBe('c');
    expect(rig.player.oldSource).toBe(a);
    expect(rig.source().started).toEqual({ when: 8, offset: 0 });
  });

  it('played while a track sounds, leaves that track sounding and the queue where it is', async () => {
    const rig = await playing(30, (r) => r.player.setQueue(['a', 'bad'], 0));
    const a = rig.source();
    rig.player.setQueue(['a', 'bad'], 1);
    await rig.player.load(track('bad'), true);
    expect(a.stopped).toBe(false);
    expect(rig.player.track?.id).toBe('a');
    expect(rig.events('advance')).toEqual([]);
    expect(rig.events('error')).toHaveLength(1);
  });

  it('with nothing playing moves on as at an end, and a queue of nothing but bad files comes to rest', async () => {
    const rig = playerRig({ seconds: { c: 10 } });
    rig.loadOnAdvance();
    rig.player.setQueue(['x', 'y', 'c'], 0);
    await rig.player.load(track('x'), true);
    await flush();
    expect(rig.player.track?.id).toBe('c');
    expect(rig.player.getState()).toBe('playing');

    const bad = playerRig();
    bad.loadOnAdvance();
    bad.player.setQueue(['x', 'y'], 0);
    bad.player.setRepeat('all');
    await bad.player.load(track('x'), true);
    for (let i = 0; i < 10; i++) await flush();
    expect(bad.events('error').length).toBeLessThanOrEqual(3);
    expect(bad.player.getState()).toBe('stopped');
  });
});

describe('no clicks', () => {
  it('a stop and a seek ramp the level over a few milliseconds, just ahead of the clock', async () => {
    const rig = await playing(60, (r) => (r.player.vinylStartTime = 0));
    rig.step(10);
    const first = rig.source();
    const firstGain = rig.gain();
    const at = rig.ctx.currentTime + SCHEDULE_LEAD;
    rig.player.seek(20);
    // The old source falls away from where the new one comes in: the levels cross instead of stepping.
    expect(param(firstGain.gain).valueAt(at)).toBeCloseTo(0.85, 9);
    expect(param(firstGain.gain).valueAt(at + DECLICK)).toBeLessThan(0.85 * 0.02);
    expect(first.stopAt).toBeCloseTo(at + 2 * DECLICK, 9);
    const second = rig.source() as FakeSource;
    expect(second.started).toEqual({ when: at, offset: 20 });
    expect(param(rig.gain().gain).valueAt(at)).toBe(0);
    expect(param(rig.gain().gain).valueAt(at + DECLICK)).toBeCloseTo(0.85, 9);
    rig.step(4);
    const gain = rig.gain();
    const stopAt = rig.ctx.currentTime + SCHEDULE_LEAD;
    rig.player.stop();
    expect(param(gain.gain).valueAt(stopAt)).toBeCloseTo(0.85, 9);
    expect(second.stopAt).toBeCloseTo(stopAt + 2 * DECLICK, 9);
  });
});
