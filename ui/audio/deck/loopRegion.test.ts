import { describe, expect, it } from 'vitest';
import { playing } from '../../testing/playerRig';
import { repairRegion } from './loopRegion';
import type { LoopRegionLike } from './playerTypes';
import type { FakeParam } from '../../testing/testAudio';
import { SCHEDULE_LEAD } from './gainMoves';

const region = (start: unknown, end: unknown) =>
  ({ id: 'r', name: 'Auto 4 Bars', color: '#38bdf8', start, end }) as unknown as LoopRegionLike;

/** A deck playing a 60 s track at full rate from `at` s, the clock where the seek's source starts. */
async function playingAt(at: number) {
  const r = await playing(60);
  r.player.seek(at);
  r.idle(SCHEDULE_LEAD * 1000);
  return r;
}

describe('loop regions', () => {
  it.each([
    [10, 5, 10, 18],
    [-4, 3, 0, 3],
    ['a', 'b', 0, 8],
    [Number.NaN, Infinity, 0, 8],
    [2, 10, 2, 10],
  ])('repairs start %s, end %s to %s-%s and keeps the other fields', (start, end, s, e) => {
    expect(repairRegion(region(start, end))).toEqual({
      id: 'r',
      name: 'Auto 4 Bars',
      color: '#38bdf8',
      start: s,
      end: e,
    });
  });

  it('jumps to the start of a region set behind the position', async () => {
    const r = await playingAt(30);
    r.player.setLoopRegion(region(10, 18));
    expect(r.source().started!.offset).toBe(10);
    expect([r.source().loop, r.source().loopStart, r.source().loopEnd]).toEqual([true, 10, 18]);
    expect(r.player.getCurrentTime()).toBe(10);
  });

  it('loops around the position without a jump, the reported position folding back', async () => {
    const r = await playingAt(12);
    const source = r.source();
    r.player.setLoopRegion(region(10, 18));
    expect(r.source()).toBe(source);
    expect([source.loop, source.loopStart, source.loopEnd]).toEqual([true, 10, 18]);
    r.idle(7000);
    expect(r.player.getCurrentTime()).toBeCloseTo(11, 6);
    source.end();
    expect(r.player.getState()).toBe('playing');
  });

  it('waits while paused, and the next start loops', async () => {
    const r = await playingAt(12);
    r.player.pause(true);
    r.player.setLoopRegion(region(10, 18));
    expect(r.ctx.sources().filter((s) => !s.stopped)).toEqual([]);
    r.player.play(true);
    expect([r.source().loop, r.source().loopStart, r.source().loopEnd]).toEqual([true, 10, 18]);
  });

  it('runs on from the folded position when cleared, and null clears too', async () => {
    const r = await playingAt(10);
    r.player.setLoopRegion(region(10, 18));
    r.idle(10000);
    expect(r.player.getCurrentTime()).toBeCloseTo(12, 6);
    r.player.clearLoop();
    expect([r.source().loop, r.source().loopStart, r.source().loopEnd]).toEqual([false, 0, 0]);
    r.idle(1000);
    expect(r.player.getCurrentTime()).toBeCloseTo(13, 6);
    r.player.setLoopRegion(region(2, 10));
    r.player.setLoopRegion(null);
    expect(r.player.loopRegion).toBeNull();
  });

  it('stays through a load and gives a repeated track back its whole-track loop when cleared', async () => {
    const r = await playingAt(5);
    r.player.setRepeat('one');
    r.player.setLoopRegion(region(2, 10));
    await r.player.load({ ...r.player.track!, id: 'b', url: '/music/b.wav' }, true);
    expect(r.player.loopRegion).toMatchObject({ start: 2, end: 10 });
    r.player.clearLoop();
    expect(r.source().loop).toBe(true);
  });

  it('dips the level to silence over 2.5 ms either side of every wrap, scheduled ahead by timers', async () => {
    const r = await playingAt(12);
    r.player.setLoopRegion(region(10, 18));
    const wrap = r.player.wrapGain!.gain as unknown as FakeParam;
    const from = r.ctx.currentTime;
    // Wraps at 18 s of the track: 6 s from now, then every 8 s.
    expect(wrap.valueAt(from + 0.5)).toBe(1);
    r.hidden(14_000);
    for (const at of [from + 6, from + 14]) {
      expect(wrap.valueAt(at - 0.0025)).toBeCloseTo(1, 9);
      expect(wrap.valueAt(at)).toBeCloseTo(0, 9);
      expect(wrap.valueAt(at + 0.0025)).toBeCloseTo(1, 9);
      expect(wrap.valueAt(at + 0.1)).toBe(1);
    }
    r.player.clearLoop();
    r.hidden(9_000);
    expect(wrap.valueAt(from + 22)).toBe(1);
  });
});
