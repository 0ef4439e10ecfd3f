import { describe, expect, it, vi } from 'vitest';
import { createActionRegistry, parseAction } from './actions';

describe('action ids', () => {
  it.each([
    ['play_pause', { kind: 'fixed', id: 'play_pause' }],
    ['sfx_vol_abs', { kind: 'fixed', id: 'sfx_vol_abs' }],
    ['pad_12', { kind: 'pad', position: 12 }],
    ['cue_3f2a', { kind: 'cue', id: '3f2a' }],
    ['scene_scene-1700000000000', { kind: 'scene', id: 'scene-1700000000000' }],
    ['pad_x', null],
    ['pad_3x', null],
    ['pad_03', { kind: 'pad', position: 3 }],
    ['pad_', null],
    ['volume_up', null],
    ['', null],
  ])('%s', (id, parsed) => {
    expect(parseAction(id)).toEqual(parsed);
  });
});

describe('action registry', () => {
  it('runs the handler that owns an id and answers whether one did', () => {
    const registry = createActionRegistry();
    const pad = vi.fn();
    const stop = vi.fn();
    registry.handle({ pad, fixed: { stop } });
    expect(registry.run('pad_3', { phase: 'press' })).toBe(true);
    expect(registry.run('stop', { phase: 'press', value: 90 })).toBe(true);
    expect(pad).toHaveBeenCalledWith(3, { phase: 'press' });
    expect(stop).toHaveBeenCalledWith({ phase: 'press', value: 90 });
    expect(registry.run('next', { phase: 'press' })).toBe(false);
    expect(registry.run('cue_a', { phase: 'press' })).toBe(false);
    expect(registry.run('nonsense', { phase: 'press' })).toBe(false);
  });

  it('a removal takes away only the handlers it installed', () => {
    const registry = createActionRegistry();
    const first = vi.fn();
    const second = vi.fn();
    const removeFirst = registry.handle({ scene: first });
    registry.handle({ scene: second });
    removeFirst();
    registry.run('scene_a', { phase: 'press' });
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith('a', { phase: 'press' });
  });
});
