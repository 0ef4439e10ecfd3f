import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DialogHost, useDialog } from '../app/Dialog';
import { useMidi, type MidiBinding } from '../store/midi';
import { BINDABLE_ACTIONS, MidiTab } from './MidiTab';
import { chooseFrom, openList } from '../testing/listBox';

type Nav = { requestMIDIAccess?: unknown };
const binding: MidiBinding = {
  id: 'b',
  deviceName: 'Pad',
  kind: 'note',
  number: 36,
  channel: 0,
  action: 'pad_0',
};

function withWebMidi(answer: () => Promise<unknown>) {
  (navigator as unknown as Nav).requestMIDIAccess = vi.fn(answer);
}
const access = (inputs: number) => ({
  inputs: new Map(Array.from({ length: inputs }, (_, i) => [String(i), { id: String(i) }])),
  outputs: new Map(),
  onstatechange: null,
});

const show = () =>
  render(
    <>
      <MidiTab />
      <DialogHost />
    </>,
  );

beforeEach(() => {
  useMidi.setState({ bindings: [], presets: [], enabled: true, learnTarget: null, lastEvent: null });
  useDialog.setState({ open: false, content: null });
});
afterEach(() => {
  cleanup();
  delete (navigator as unknown as Nav).requestMIDIAccess;
  vi.restoreAllMocks();
});

describe('MidiTab', () => {
  it('without Web MIDI: no devices, and Enable Input turns on at once', () => {
    useMidi.setState({ enabled: false });
    show();
    expect(screen.getByText('MIDI Integration')).toBeTruthy();
    expect(screen.getByText('No devices detected')).toBeTruthy();
    fireEvent.click(screen.getByRole('switch'));
    expect(useMidi.getState().enabled).toBe(true);
    expect(useDialog.getState().open).toBe(false);
    fireEvent.click(screen.getByRole('switch'));
    expect(useMidi.getState().enabled).toBe(false);
  });

  it.each([
    [1, '1 connected device'],
    [2, '2 connected devices'],
  ])('counts %i input(s)', async (n, text) => {
    withWebMidi(async () => access(n));
    show();
    expect(await screen.findByText(text)).toBeTruthy();
  });

  it('enabling waits for the grant behind "Connecting MIDI..."; a refusal leaves it off', async () => {
    useMidi.setState({ enabled: false });
    let grant!: (a: unknown) => void;
    withWebMidi(() => new Promise((r) => (grant = r)));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    show();
    await act(async () => grant(access(0)));
    withWebMidi(() => new Promise((r) => (grant = r)));
    fireEvent.click(screen.getByRole('switch'));
    expect(screen.getByText('Connecting MIDI...')).toBeTruthy();
    expect(screen.getByText(/Waiting for browser permission/)).toBeTruthy();
    await act(async () => grant(access(0)));
    expect(useMidi.getState().enabled).toBe(true);
    expect(useDialog.getState().open).toBe(false);

    act(() => useMidi.getState().setEnabled(false));
    withWebMidi(() => Promise.reject(new Error('denied')));
    await act(async () => fireEvent.click(screen.getByRole('switch')));
    expect(useMidi.getState().enabled).toBe(false);
    expect(useDialog.getState().open).toBe(false);
    expect(console.error).toHaveBeenCalledWith('MIDI access denied', expect.any(Error));
  });

  it('arms a learn from the selector, shows it and cancels it', () => {
    show();
    expect(screen.getByText('No active bindings.')).toBeTruthy();
    expect(screen.getByText('WAITING FOR INPUT...')).toBeTruthy();
    expect(screen.getByRole('combobox', { name: 'Add binding' }).textContent).toBe('+ Add new binding…');
    const offered = openList('Add binding');
    expect(offered.slice(-10)).toEqual([
      'pad_14',
      'pad_15',
      ...Array.from({ length: 8 }, (_, i) => `cue_${i + 1}`),
    ]);
    expect(offered).toHaveLength(BINDABLE_ACTIONS.length);
    chooseFrom('Add binding', 'pad_3');
    expect(useMidi.getState().learnTarget).toBe('pad_3');
    expect(screen.getByText('Move a control on your MIDI device to bind "pad_3"')).toBeTruthy();
    expect(screen.queryByText('No active bindings.')).toBeNull();
    fireEvent.click(screen.getByText('Cancel'));
    expect(useMidi.getState().learnTarget).toBeNull();
  });

  it('lists bindings with the last message, and removes one', () => {
    useMidi.setState({
      bindings: [binding],
      lastEvent: { kind: 'cc', number: 7, channel: 2, value: 64, device: '<b>Deck</b>' },
    });
    show();
    expect(screen.getByText('<b>Deck</b> • CC #7 • Ch 3 • Val 64')).toBeTruthy();
    expect(screen.getByText('NOTE #36')).toBeTruthy();
    expect(screen.getByText('Ch 1')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Remove pad_0'));
    expect(useMidi.getState().bindings).toEqual([]);
  });

  it('saves, loads and deletes profiles', () => {
    useMidi.setState({ bindings: [binding] });
    show();
    fireEvent.click(screen.getByText('Save Profile'));
    const name = screen.getByPlaceholderText('e.g. Numark DJ2Go');
    fireEvent.change(name, { target: { value: '   ' } });
    fireEvent.click(screen.getByText('Save Preset'));
    expect(useMidi.getState().presets).toEqual([]);
    fireEvent.change(name, { target: { value: '  Show  ' } });
    fireEvent.submit(name);
    const [preset] = useMidi.getState().presets;
    expect(preset.name).toBe('Show');
    expect(useDialog.getState().open).toBe(false);

    act(() => useMidi.getState().setAllBindings([]));
    expect(screen.getByRole('combobox', { name: 'Profiles' }).textContent).toBe(
      'Select a profile to load...',
    );
    chooseFrom('Profiles', 'Show (1 bindings)');
    expect(useMidi.getState().bindings).toEqual(preset.bindings);
    expect(screen.getByRole('combobox', { name: 'Profiles' }).textContent).toBe(
      'Select a profile to load...',
    );

    fireEvent.click(screen.getByLabelText('Manage profiles'));
    expect(screen.getByText('Manage Saved Profiles')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Delete Show'));
    expect(screen.getByText('No profiles saved yet.')).toBeTruthy();
  });
});
