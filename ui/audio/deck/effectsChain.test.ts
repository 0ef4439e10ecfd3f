import { describe, expect, it } from 'vitest';
import { EffectsChain } from './effectsChain';
import { FakeContext, type FakeNode, type FakeParam } from '../../testing/testAudio';

function unit() {
  const ctx = new FakeContext();
  const fx = new EffectsChain(() => ctx.asContext());
  const node = (n: unknown) => n as FakeNode;
  const param = (p: unknown) => p as FakeParam;
  /** Where the wet path leads: the nodes fed by the wet gain that feed the return. */
  const routed = () =>
    [...node(fx.wetNode).outputs]
      .filter((n) => node(n).outputs.has(fx.effectReturnNode))
      .map((n) => node(n).kind);
  const settled = (p: AudioParam) => {
    ctx.currentTime += 10;
    const v = param(p).value;
    return v;
  };
  return { ctx, fx, node, param, routed, settled };
}

describe('the effect unit', () => {
  it('starts with nothing routed and nothing scheduled', () => {
    const { fx, node, param, routed } = unit();
    expect(node(fx.inputNode).outputs.has(fx.wetNode)).toBe(false);
    expect(routed()).toEqual([]);
    expect(param(fx.echoFeedback.gain).calls).toEqual([]);
    expect(param(fx.dryNode.gain).value).toBe(1);
    expect(param(fx.wetNode.gain).value).toBe(0);
  });

  it.each([
    ['echo', ['delay']],
    ['echo-out', ['delay']],
    ['flanger', ['delay']],
    ['reverb', ['convolver']],
    ['wah', []],
    ['none', []],
  ])('routes %s', (type, kinds) => {
    const { fx, node, routed } = unit();
    fx.setEffectType('reverb');
    fx.setEffectType(type);
    expect(routed()).toEqual(kinds);
    expect(node(fx.inputNode).outputs.has(fx.wetNode)).toBe(type !== 'none');
    if (type === 'flanger') expect(node(fx.wetNode).outputs.has(fx.flangerDelay)).toBe(true);
  });

  it('does not re-route for the type it has', () => {
    const { fx, param } = unit();
    fx.setEffectType('echo');
    const before = param(fx.echoDelay.delayTime).calls.length;
    fx.setEffectType('echo');
    expect(param(fx.echoDelay.delayTime).calls.length).toBe(before);
  });

  it('glides to the echo setting of 120 bpm, beat 1, depth 0.5', () => {
    const { fx, param, settled } = unit();
    fx.setEffectType('echo');
    fx.setBeat(1);
    fx.setDepth(0.5);
    fx.setEnabled(true);
    expect(param(fx.dryNode.gain).calls.at(-1)).toBe(`target ${Math.cos(Math.PI / 4)} @0 tc 0.05`);
    expect(settled(fx.dryNode.gain)).toBeCloseTo(Math.SQRT1_2, 6);
    expect(param(fx.echoDelay.delayTime).value).toBeCloseTo(0.5, 6);
    expect(param(fx.echoFeedback.gain).value).toBeCloseTo(0.55, 6);
    expect(param(fx.effectReturnNode.gain).value).toBeCloseTo(1, 6);
  });

  it.each([0, -5, Number.NaN, 120])('ignores a tempo of %d', (bpm) => {
    const { fx, param } = unit();
    fx.setEffectType('echo');
    const before = param(fx.echoDelay.delayTime).calls.length;
    fx.setBpm(bpm);
    expect(fx.bpm).toBe(120);
    expect(param(fx.echoDelay.delayTime).calls.length).toBe(before);
  });

  it('takes a new tempo into the echo time', () => {
    const { fx, param } = unit();
    fx.setEffectType('echo');
    fx.setBpm(60);
    expect(param(fx.echoDelay.delayTime).calls.at(-1)).toBe('target 1 @0 tc 0.01');
  });

  it('stores a beat that gives no length and reschedules nothing', () => {
    const { fx, param } = unit();
    fx.setEffectType('echo');
    const before = param(fx.echoDelay.delayTime).calls.length;
    fx.setBeat(Number.NaN);
    expect(fx.beat).toBeNaN();
    expect(param(fx.echoDelay.delayTime).calls.length).toBe(before);
  });

  it.each([
    [-1, 0],
    [0.3, 0.3],
    [7, 1],
  ])('holds a depth of %d to %d', (depth, held) => {
    const { fx } = unit();
    fx.setDepth(depth);
    expect(fx.depth).toBe(held);
  });

  it('empties the delay lines when switched off, not when already off', () => {
    const { fx, node, routed } = unit();
    fx.setEffectType('echo');
    const first = fx.echoDelay;
    fx.setEnabled(false);
    expect(fx.echoDelay).toBe(first);
    fx.setEnabled(true);
    const flanger = fx.flangerDelay;
    fx.setEnabled(false);
    expect(fx.echoDelay).not.toBe(first);
    expect(fx.flangerDelay).not.toBe(flanger);
    // The new lines are wired as the old: the echo loop, the flanger sweep, the routed wet path.
    expect(node(fx.echoFeedback).outputs.has(fx.echoDelay)).toBe(true);
    expect(node(fx.flangerLfoGain).outputs.has(fx.flangerDelay.delayTime)).toBe(true);
    expect(node(fx.flangerDelay).outputs.has(fx.flangerFeedback)).toBe(true);
    expect(node(first).outputs.size).toBe(0);
    expect(routed()).toEqual(['delay']);
  });

  it('keeps the reverb and the oscillator through a clear', () => {
    const { fx } = unit();
    const [convolver, lfo] = [fx.convolver, fx.flangerLfo];
    fx.setEffectType('reverb');
    fx.clearBuffers();
    expect([fx.convolver, fx.flangerLfo]).toEqual([convolver, lfo]);
    expect((lfo as unknown as { started: boolean }).started).toBe(true);
  });

  it('makes a reverb impulse of 2.5 s fading to nothing, the same in both channels', () => {
    const { ctx, fx } = unit();
    const ir = fx.convolver.buffer!;
    expect(ir.length).toBe(2.5 * ctx.sampleRate);
    const [l, r] = [ir.getChannelData(0), ir.getChannelData(1)];
    expect([0, 1000, 50000].map((i) => l[i])).toEqual([0, 1000, 50000].map((i) => r[i]));
    expect(Math.abs(ir.getChannelData(0)[ir.length - 1])).toBeLessThan(0.01);
  });
});
