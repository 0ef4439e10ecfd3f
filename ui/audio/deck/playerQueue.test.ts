import { afterEach, describe, expect, it, vi } from 'vitest';
import { flush, playerRig, playing, track } from '../../testing/playerRig';
import type { FakeParam } from '../../testing/testAudio';

afterEach(() => vi.restoreAllMocks());

const param = (p: unknown) => p as FakeParam;

describe('the end of a track and the queue', () => {
  it('moves on at the natural end: stopped, position 0, then the next item', async () => {
    const rig = await playing(10, (r) => r.player.setQueue(['a', 'b'], 0));
    rig.log.length = 0;
    rig.source().end();
    expect(rig.log).toEqual([
      ['state', 'stopped'],
      ['time', 0],
      ['advance', 'b', 1, false],
    ]);
  });

  it('stops at the end of the last item, staying on it, and says nothing else', async () => {
    const rig = await playing(10, (r) => r.player.setQueue(['x', 'a'], 1));
    rig.log.length = 0;
    rig.source().end();
    expect(rig.log).toEqual([
      ['state', 'stopped'],
      ['time', 0],
    ]);
    expect(rig.player.queueIndex).toBe(1);
  });

  it('loops the whole track with repeat one: the end never advances and no transition fires', async () => {
    const rig = await playing(3, (r) => {
      r.player.setQueue(['a', 'b'], 0);
      r.player.setRepeat('one');
      r.player.setTransitionMode('crossfade', 2);
      r.player.vinylStartTime = 0;
    });
    expect(rig.source().loop).toBe(true);
    rig.step(150);
    rig.source().end();
    expect(rig.events('advance')).toEqual([]);
  });

  it('brings the position round with a repeated track, and keeps it true once the repeat is left', async () => {
    const rig = await playing(3, (r) => {
      r.player.setRepeat('one');
      r.player.vinylStartTime = 0;
    });
    // 4.8 s: once round and 1.8 s into the second time.
    rig.step(300);
    expect(rig.player.getCurrentTime()).toBeCloseTo(1.8, 1);
    rig.player.pause(true);
    expect(rig.player.getCurrentTime()).toBeCloseTo(1.8, 1);
    rig.player.play(true);
    expect(rig.source().started?.offset).toBeCloseTo(1.8, 1);
    rig.step(60);
    rig.player.setRepeat('none');
    expect(rig.player.getCurrentTime()).toBeCloseTo(2.76, 1);
    rig.step(6);
    expect(rig.player.getCurrentTime()).toBeCloseTo(2.86, 1);
  });

  it('follows a repeat change on the sounding source', async () => {
    const rig = await playing(10);
    rig.player.setRepeat('one');
    expect(rig.source().loop).toBe(true);
    rig.player.setRepeat('all');
    expect(rig.source().loop).toBe(false);
  });

  it('wraps with repeat all', () => {
    const { player, log } = playerRig();
    player.setQueue(['a', 'b', 'c'], 2);
    player.setRepeat('all');
    expect(player.advance()).toBe('a');
    expect(log).toEqual([['advance', 'a', 0, false]]);
  });

  it('says only that the queue ended for next at its end, and the track plays on', async () => {
    const rig = await playing(10, (r) => r.player.setQueue(['x', 'a'], 1));
    rig.log.length = 0;
    rig.player.next();
    expect(rig.log).toEqual([['end']]);
    expect(rig.player.getState()).toBe('playing');
  });

  it('does nothing for next and prev on an empty queue', () => {
    const { player, log } = playerRig();
    player.next();
    player.prev();
    expect(log).toEqual([]);
    expect(player.advance(true)).toBeNull();
    expect(log).toEqual([['end']]);
  });

  it.each([
    [0, 2],
    [-1, 2],
    [2, 1],
  ])('goes from %d back to %d, not as a manual move, whatever shuffle says', (from, to) => {
    const { player, log } = playerRig();
    player.setQueue(['a', 'b', 'c'], from);
    player.setShuffle(true);
    player.prev();
    expect(log).toEqual([['advance', ['a', 'b', 'c'][to], to, false]]);
  });

  it('never picks the playing item again at once with shuffle', () => {
    for (const r of [0, 0.2, 0.34, 0.5, 0.67, 0.99]) {
      const { player } = playerRig({ random: () => r });
      player.setQueue(['a', 'b', 'c'], 1);
      player.setShuffle(true);
      for (let i = 0; i < 5; i++) {
        const before = player.queueIndex;
        expect(player.advance()).not.toBeNull();
        expect(player.queueIndex).not.toBe(before);
      }
    }
  });

  it('walks one item in order with shuffle on', () => {
    const { player } = playerRig();
    player.setQueue(['a'], 0);
    player.setShuffle(true);
    expect(player.advance()).toBeNull();
    expect(player.queueIndex).toBe(0);
  });
});

describe('transitions', () => {
  it('crossfades 2 s into the next item of a 5 s track, on the audio clock from 3 s', async () => {
    const rig = await playing(5, (r) => {
      r.player.setQueue(['a', 'b'], 0);
      r.player.setTransitionMode('crossfade', 2);
      r.player.vinylStartTime = 0;
    });
    const outgoing = rig.source();
    const outGain = rig.gain();
    rig.loadOnAdvance();
    // The deck asks for the next item a second ahead and starts it at exactly 3 s.
    rig.step(120);
    await flush();
    expect(rig.events('advance')).toEqual([]);
    rig.step(10);
    await flush();
    expect(rig.events('advance')).toEqual([['advance', 'b', 1, false]]);
    // Loaded, b waits: until just before 3 s the deck and what it shows are still a's.
    expect(rig.player.track?.id).toBe('a');
    rig.step(46);
    await flush();
    expect(rig.player.track?.id).toBe('b');
    expect(rig.player.oldSource).toBe(outgoing);
    expect(rig.source().started).toEqual({ when: 3, offset: 0 });
    expect(rig.events('track')).toEqual([['track', 'a']]);
    rig.step(12);
    expect(rig.events('track')).toEqual([
      ['track', 'a'],
      ['track', 'b'],
    ]);
    const g = param(outGain.gain);
    expect(g.valueAt(3)).toBeCloseTo(0.85, 6);
    expect(g.valueAt(4)).toBeCloseTo(0.425, 6);
    expect(g.valueAt(5)).toBeCloseTo(0, 6);
    // The new track fades in from silence over the transition.
    expect(param(rig.gain().gain).valueAt(3)).toBe(0);
    expect(param(rig.gain().gain).valueAt(5)).toBeCloseTo(0.85, 6);
    // Both tracks feed the one effect unit.
    expect(outGain.outputs.has(rig.player.effects.getInputNode())).toBe(true);
    expect(rig.gain().outputs.has(rig.player.effects.getInputNode())).toBe(true);
    expect(rig.moves().slice(-2)).toEqual([
      ['state', 'playing'],
      ['track', 'b'],
    ]);
    // The outgoing track's stop is on the audio clock, 2.05 s after the new one starts.
    expect(outgoing.stopAt).toBeCloseTo(5.05, 9);
    rig.step(200);
    expect(rig.player.oldSource).toBeUndefined();
    expect(rig.events('advance')).toHaveLength(1);
  });

  it('with the last item playing, fires once, reports the position on and stops at the end', async () => {
    const rig = await playing(5, (r) => {
      r.player.setQueue(['x', 'a'], 1);
      r.player.setTransitionMode('fade', 2);
      r.player.vinylStartTime = 0;
    });
    rig.step(190);
    expect(rig.player.crossfadeStarted).toBe(true);
    const times = rig.events('time').length;
    rig.step(50);
    expect(rig.events('time').length).toBe(times + 50);
    rig.source().end();
    expect(rig.player.getState()).toBe('stopped');
    expect(rig.events('advance')).toEqual([]);
  });

  it('keeps the sounding track when the next one has no buffer', async () => {
    const rig = await playing(30, (r) => r.player.setTransitionMode('crossfade', 2));
    const sounding = rig.source();
    await rig.player.load(track('missing'), true);
    expect(sounding.stopped).toBe(false);
    expect(rig.player.track?.id).toBe('a');
    expect(rig.player.getState()).toBe('playing');
    expect(rig.events('error')).toEqual([
      ['error', 'Cannot play "missing.wav": the file could not be read or decoded'],
    ]);
  });
});

describe('fades', () => {
  it('fades out from the present level, over at least 0.05 s, the source running on', async () => {
    const rig = await playing(30);
    rig.step(1);
    const at = rig.ctx.currentTime;
    rig.player.fadeOut(0);
    const g = param(rig.gain().gain);
    expect(g.calls.slice(-3)).toEqual([`hold @${at}`, `set 0.85 @${at}`, `ramp 0 @${at + 0.05}`]);
    expect(rig.source().stopped).toBe(false);
  });

  it('holds by setting the volume where the webview has no cancel-and-hold', async () => {
    const rig = await playing(30);
    const g = param(rig.gain().gain);
    (g as unknown as Record<string, unknown>).cancelAndHoldAtTime = undefined;
    g.setValueAtTime(0.4, 0);
    const at = rig.ctx.currentTime;
    rig.player.fadeOut(1);
    expect(g.calls.slice(-3)).toEqual([`cancel @${at}`, `set 0.85 @${at}`, `ramp 0 @${at + 1}`]);
  });

  it('does nothing without a sounding track', () => {
    const { player } = playerRig();
    expect(() => {
      player.fadeOut();
      player.fadeIn();
    }).not.toThrow();
  });
});
