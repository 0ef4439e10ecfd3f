import { beforeEach, describe, expect, it } from 'vitest';
import { useMidi, type MidiBinding } from './midi';
import { restart } from '../testing/stores';
import type { ActionId } from '../control/actions';

type Control = Omit<MidiBinding, 'id'>;
const note = (number: number, action: ActionId, channel = 0, deviceName = 'A'): Control => ({
  deviceName,
  kind: 'note',
  number,
  channel,
  action,
});
const plain = (bindings: MidiBinding[]) => bindings.map(({ id: _id, ...rest }) => rest);

beforeEach(() => {
  useMidi.setState({ bindings: [], presets: [], enabled: true, learnTarget: null, lastEvent: null });
});

describe('MIDI bindings', () => {
  it.each<[string, Control[], Control[]]>([
    ['the same action moves to the new control', [note(36, 'pad_0'), note(37, 'pad_0')], [note(37, 'pad_0')]],
    [
      'the same control takes the new action',
      [note(37, 'pad_0'), note(37, 'stop_all')],
      [note(37, 'stop_all')],
    ],
    [
      'another channel is another control',
      [note(36, 'pad_0'), note(36, 'pad_1', 1)],
      [note(36, 'pad_0'), note(36, 'pad_1', 1)],
    ],
    [
      'another device is another control',
      [note(36, 'pad_0'), note(36, 'pad_1', 0, 'B')],
      [note(36, 'pad_0'), note(36, 'pad_1', 0, 'B')],
    ],
    [
      'a controller and a note of one number differ',
      [note(36, 'pad_0'), { ...note(36, 'pad_1'), kind: 'cc' }],
      [note(36, 'pad_0'), { ...note(36, 'pad_1'), kind: 'cc' }],
    ],
  ])('%s', (_what, learned, expected) => {
    for (const b of learned) useMidi.getState().setBinding(b);
    expect(plain(useMidi.getState().bindings)).toEqual(expected);
  });

  it('gives each new binding a fresh id, replacing one it carried', () => {
    useMidi.getState().setBinding({ ...note(1, 'pad_0'), id: 'mine' });
    useMidi.getState().setBinding(note(2, 'pad_1'));
    const [a, b] = useMidi.getState().bindings;
    expect(a.id).not.toBe('mine');
    expect(a.id).toEqual(expect.any(String));
    expect(a.id).not.toBe(b.id);
  });

  it('takes a whole list as given and removes by id', () => {
    const list = [
      { ...note(1, 'pad_0'), id: 'x' },
      { ...note(1, 'pad_0'), id: 'y' },
    ];
    useMidi.getState().setAllBindings(list);
    expect(useMidi.getState().bindings).toEqual(list);
    useMidi.getState().removeBinding('x');
    expect(useMidi.getState().bindings.map((b) => b.id)).toEqual(['y']);
  });
});

describe('MIDI profiles', () => {
  it('saves a copy that later edits of the live list leave alone', () => {
    const { setBinding, savePreset, removeBinding } = useMidi.getState();
    setBinding(note(36, 'pad_0'));
    savePreset('Show');
    removeBinding(useMidi.getState().bindings[0].id);
    const [preset] = useMidi.getState().presets;
    expect(preset.name).toBe('Show');
    expect(plain(preset.bindings)).toEqual([note(36, 'pad_0')]);
    expect(useMidi.getState().bindings).toEqual([]);
  });

  it('loads a copy, and an unknown id changes nothing', () => {
    const { setBinding, savePreset, loadPreset, deletePreset } = useMidi.getState();
    setBinding(note(36, 'pad_0'));
    savePreset('One');
    savePreset('One');
    const [first, second] = useMidi.getState().presets;
    expect(first.id).not.toBe(second.id);

    setBinding(note(40, 'stop'));
    const live = useMidi.getState().bindings;
    loadPreset('nope');
    expect(useMidi.getState().bindings).toBe(live);

    loadPreset(first.id);
    expect(useMidi.getState().bindings).toEqual(first.bindings);
    expect(useMidi.getState().bindings).not.toBe(first.bindings);

    deletePreset(first.id);
    expect(useMidi.getState().presets.map((p) => p.id)).toEqual([second.id]);
  });
});

describe('MIDI across a restart', () => {
  it('keeps the switch, bindings and profiles but not the learn target or last message', async () => {
    window.localStorage.clear();
    let stores = await restart();
    const midi = stores.useMidi.getState();
    midi.setBinding(note(36, 'pad_0'));
    midi.savePreset('P');
    midi.setEnabled(false);
    midi.setLearnTarget('pad_1');
    midi.setLastEvent({ kind: 'note', number: 36, channel: 0, value: 127, device: 'A' });

    stores = await restart();
    const after = stores.useMidi.getState();
    expect(after.enabled).toBe(false);
    expect(plain(after.bindings)).toEqual([note(36, 'pad_0')]);
    expect(after.presets).toHaveLength(1);
    expect(after.learnTarget).toBeNull();
    expect(after.lastEvent).toBeNull();
  });
});
