import { beforeEach, describe, expect, it } from 'vitest';
import type { ActionId } from '../control/actions';
import { DEFAULT_SHORTCUTS, bindKey, useShortcuts, type KeyBinding } from './shortcuts';

const keyOf = (bindings: KeyBinding[], action: string) => bindings.filter((b) => b.action === action);

beforeEach(() => {
  useShortcuts.setState({ bindings: [...DEFAULT_SHORTCUTS], learnTarget: null });
});

describe('key bindings', () => {
  it('holds the fourteen defaults in order', () => {
    expect(DEFAULT_SHORTCUTS.map((b) => [b.action, b.key])).toEqual([
      ['play_pause', ' '],
      ['stop', 'Escape'],
      ['next', 'n'],
      ['prev', 'p'],
      ['stop_all', 'Delete'],
      ['fade_out', 'f'],
      ['loop_toggle', 'l'],
      ['shuffle_toggle', 's'],
      ['repeat_toggle', 'r'],
      ['music_vol_up', ']'],
      ['music_vol_down', '['],
      ['music_mute', 'm'],
      ['bank_next', 'ArrowRight'],
      ['bank_prev', 'ArrowLeft'],
    ]);
    expect(DEFAULT_SHORTCUTS.every((b) => b.id === b.action)).toBe(true);
  });

  it.each<[string, [ActionId, string, string?][], (b: KeyBinding[]) => void]>([
    [
      'a taken key moves and leaves its old action keyless',
      [['stop', 'n']],
      (b) => {
        expect(keyOf(b, 'next')).toEqual([{ id: 'next', action: 'next', key: '', label: 'Next Track' }]);
        expect(keyOf(b, 'stop')).toEqual([{ id: 'stop', action: 'stop', key: 'n', label: 'Stop' }]);
      },
    ],
    [
      'a new action is appended without a label',
      [['pad_3', 'q']],
      (b) => {
        expect(b).toHaveLength(15);
        expect(b[14]).toStrictEqual({ id: 'pad_3', action: 'pad_3', key: 'q' });
        expect(b.slice(0, 14)).toEqual(DEFAULT_SHORTCUTS);
      },
    ],
    [
      'learning again replaces the key; the old key is bound to nothing',
      [
        ['cue_x', '1', 'Cue 1'],
        ['cue_x', '2', 'Cue 1'],
      ],
      (b) => {
        expect(keyOf(b, 'cue_x')).toEqual([{ id: 'cue_x', action: 'cue_x', key: '2', label: 'Cue 1' }]);
        expect(b.some((x) => x.key === '1')).toBe(false);
      },
    ],
    [
      'binding an action to its own key keeps it and takes the new label',
      [['stop', 'Escape', 'Halt']],
      (b) => expect(keyOf(b, 'stop')).toEqual([{ id: 'stop', action: 'stop', key: 'Escape', label: 'Halt' }]),
    ],
    [
      'without a label the old label stays',
      [['next', 'x']],
      (b) =>
        expect(keyOf(b, 'next')).toEqual([{ id: 'next', action: 'next', key: 'x', label: 'Next Track' }]),
    ],
    ['keys compare with their case', [['pad_0', 'N']], (b) => expect(keyOf(b, 'next')[0].key).toBe('n')],
  ])('%s', (_what, calls, check) => {
    for (const [action, key, label] of calls) useShortcuts.getState().setBinding(action, key, label);
    check(useShortcuts.getState().bindings);
  });

  it('gives every binding of the action the key', () => {
    const twice: KeyBinding[] = [
      { id: 'a', action: 'stop', key: 'x' },
      { id: 'b', action: 'stop', key: 'y' },
    ];
    expect(bindKey(twice, 'stop', 'z').map((b) => b.key)).toEqual(['z', 'z']);
  });

  it('removes every binding of an action, and the reset keeps the learn target', () => {
    const { removeBinding, setLearnTarget, resetDefaults } = useShortcuts.getState();
    removeBinding('play_pause');
    expect(useShortcuts.getState().bindings.some((b) => b.key === ' ')).toBe(false);
    setLearnTarget('stop');
    resetDefaults();
    expect(useShortcuts.getState().bindings).toEqual(DEFAULT_SHORTCUTS);
    expect(useShortcuts.getState().learnTarget).toBe('stop');
  });

  it('leaves the defaults untouched by edits of the live list', () => {
    useShortcuts.getState().setBinding('stop', 'n');
    expect(DEFAULT_SHORTCUTS[2].key).toBe('n');
    expect(DEFAULT_SHORTCUTS[1].key).toBe('Escape');
  });
});
