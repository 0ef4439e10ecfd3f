import { describe, expect, it } from 'vitest';
import { filterSetting } from './filter';
import { playerRig } from '../../testing/playerRig';
import type { FakeBiquad, FakeGain } from '../../testing/testAudio';
import { DECLICK, SCHEDULE_LEAD } from './gainMoves';

describe('deck filter', () => {
  it.each([
    [0.5, 'allpass', undefined, 0],
    [0.25, 'lowpass', 1050, 1.5],
    [0.75, 'highpass', 1050, 1.5],
    [0, 'lowpass', 50, 1.5],
    [1, 'highpass', 22050, 1.5],
    [-1, 'lowpass', 50, 1.5],
    [2, 'highpass', 22050, 1.5],
  ])('at %s is a %s at %s Hz (44.1 kHz)', (value, type, frequency, q) => {
    const got = filterSetting(value, 44100);
    expect(got.type).toBe(type);
    expect(got.q).toBe(q);
    if (frequency === undefined) expect(got.frequency).toBeUndefined();
    else expect(got.frequency).toBeCloseTo(frequency, 6);
  });

  it('turns the deck filter with glides, holds the knob to 0-1 and ignores a non-number', () => {
    const r = playerRig();
    const heard = () => r.player.getFilterNode() as unknown as FakeBiquad;
    r.player.setFilter(0.25);
    expect(heard().type).toBe('lowpass');
    expect(heard().frequency.calls.at(-1)).toMatch(/^target [\d.]+ @0 tc 0\.05$/);
    expect(heard().Q.calls.at(-1)).toBe('target 1.5 @0 tc 0.05');
    r.player.setFilter(2);
    expect([r.player.getFilter(), heard().type]).toEqual([1, 'highpass']);
    r.player.setFilter(Number.NaN);
    expect(r.player.getFilter()).toBe(1);
    r.player.setFilter(0.5);
    expect([r.player.getFilter(), heard().type]).toEqual([0.5, 'allpass']);
    expect(heard().Q.calls.at(-1)).toBe('target 0 @0 tc 0.05');
  });

  it('changes type on the filter not heard and crossfades to it over 5 ms, so the type switch never steps', () => {
    const r = playerRig();
    r.player.setFilter(0.3);
    r.idle(1000);
    const low = r.player.getFilterNode() as unknown as FakeBiquad;
    const lowFrequency = low.frequency.value;
    r.player.setFilter(0.7);
    const high = r.player.getFilterNode() as unknown as FakeBiquad;
    expect(high).not.toBe(low);
    expect([low.type, high.type]).toEqual(['lowpass', 'highpass']);
    // The new side starts where the old one was and glides from there.
    expect(high.frequency.calls.slice(-2, -1)).toEqual([`set ${lowFrequency} @1`]);
    const level = (f: FakeBiquad) => ([...f.outputs][0] as FakeGain).gain;
    const at = 1 + SCHEDULE_LEAD;
    expect([level(low).valueAt(at), level(high).valueAt(at)]).toEqual([1, 0]);
    const after = [level(low).valueAt(at + 2 * DECLICK), level(high).valueAt(at + 2 * DECLICK)];
    expect(after[0]).toBeCloseTo(0, 3);
    expect(after[1]).toBeCloseTo(1, 3);
    // A move within the type glides the heard filter, no crossfade.
    r.player.setFilter(0.8);
    expect(r.player.getFilterNode()).toBe(high as unknown as BiquadFilterNode);
  });
});
