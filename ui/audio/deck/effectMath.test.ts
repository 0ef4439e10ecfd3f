import { describe, expect, it } from 'vitest';
import {
  beatSeconds,
  DEFAULT_EFFECT_STATE,
  mixTargets,
  parameterTargets,
  type EffectState,
} from './effectMath';

const state = (s: Partial<EffectState>): EffectState => ({ ...DEFAULT_EFFECT_STATE, ...s });
const W = Math.SQRT1_2;

describe('the effect mix', () => {
  it.each([
    ['off at depth 0.5', { depth: 0.5 }, { dry: 1, wet: W, effectReturn: 0 }],
    [
      'on, type none',
      { activeEffect: 'none', isEnabled: true, depth: 0.5 },
      { dry: 1, wet: W, effectReturn: 0 },
    ],
    [
      'echo on at 0.5',
      { activeEffect: 'echo', isEnabled: true, depth: 0.5 },
      { dry: W, wet: W, effectReturn: 1 },
    ],
    [
      'echo on at 0',
      { activeEffect: 'echo', isEnabled: true, depth: 0 },
      { dry: 1, wet: 0, effectReturn: 1 },
    ],
    [
      'reverb on at 1',
      { activeEffect: 'reverb', isEnabled: true, depth: 1 },
      { dry: 0, wet: 1, effectReturn: 1 },
    ],
    [
      'echo-out on',
      { activeEffect: 'echo-out', isEnabled: true, depth: 0.5 },
      { dry: 0, wet: 0, effectReturn: 1 },
    ],
    [
      'unknown type on',
      { activeEffect: 'wah', isEnabled: true, depth: 0.5 },
      { dry: W, wet: W, effectReturn: 1 },
    ],
  ])('%s', (_, s, want) => {
    const got = mixTargets(state(s));
    expect(got.dry).toBeCloseTo(want.dry, 6);
    expect(got.wet).toBeCloseTo(want.wet, 6);
    expect(got.effectReturn).toBe(want.effectReturn);
  });
});

describe('the effect timing', () => {
  it.each([
    // bpm, beat, echo delay, flanger rate
    [120, 1, 0.5, 2],
    [60, 4, 4, 0.25],
    [50, 4, 4, 1 / 4.8],
    [180, 0.125, 60 / 180 / 8, 10],
  ])('%d bpm, beat %d: echo %d s, flanger %d Hz', (bpm, beat, echo, rate) => {
    const p = parameterTargets(state({ bpm, beat }));
    expect(p.echoDelay).toBeCloseTo(echo, 9);
    expect(p.flangerRate).toBeCloseTo(rate, 9);
  });

  it.each([
    ['off', { activeEffect: 'echo', isEnabled: false, depth: 1 }, 0],
    ['echo on, depth 0', { activeEffect: 'echo', isEnabled: true, depth: 0 }, 0.3],
    ['echo on, depth 0.5', { activeEffect: 'echo', isEnabled: true, depth: 0.5 }, 0.55],
    ['echo-out on, depth 0', { activeEffect: 'echo-out', isEnabled: true, depth: 0 }, 0.7],
    ['echo-out on, depth 0.5', { activeEffect: 'echo-out', isEnabled: true, depth: 0.5 }, 0.825],
    ['flanger on', { activeEffect: 'flanger', isEnabled: true, depth: 1 }, 0.8],
  ])('echo feedback %s', (_, s, feedback) => {
    expect(parameterTargets(state(s)).echoFeedback).toBeCloseTo(feedback, 9);
  });

  it('sweeps the flanger by the depth, whether on or not', () => {
    const p = parameterTargets(state({ depth: 0.5 }));
    expect(p).toMatchObject({ flangerDelay: 0.005, flangerSweep: 0.002, flangerFeedback: 0.75 });
  });

  it('makes one beat half a second at 120 bpm', () => expect(beatSeconds(120, 1)).toBe(0.5));
});
