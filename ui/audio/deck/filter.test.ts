import { describe, expect, it } from 'vitest';
import { filterSetting } from './filter';
import { playerRig } from './playerRig';
import type { FakeBiquad } from './testAudio';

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
    r.player.setFilter(0.25);
    const filter = r.player.getFilterNode() as unknown as FakeBiquad;
    expect(filter.type).toBe('lowpass');
    expect(filter.frequency.calls.at(-1)).toMatch(/^target [\d.]+ @0 tc 0\.05$/);
    expect(filter.Q.calls.at(-1)).toBe('target 1.5 @0 tc 0.05');
    r.player.setFilter(2);
    expect([r.player.getFilter(), filter.type]).toEqual([1, 'highpass']);
    r.player.setFilter(Number.NaN);
    expect(r.player.getFilter()).toBe(1);
    const frequencyCalls = filter.frequency.calls.length;
    r.player.setFilter(0.5);
    expect([r.player.getFilter(), filter.type]).toEqual([0.5, 'allpass']);
    expect(filter.frequency.calls.length).toBe(frequencyCalls);
    expect(filter.Q.calls.at(-1)).toBe('target 0 @0 tc 0.05');
  });
});
