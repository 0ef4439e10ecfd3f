import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { DEFAULT_SHORTCUTS, useShortcuts } from '../store/shortcuts';
import { ShortcutsTab } from './ShortcutsTab';
import { chooseFrom } from '../testing/listBox';

const rows = () =>
  [...document.querySelectorAll('[data-shortcut-row]')].map((row) => [
    row.firstElementChild?.textContent,
    row.querySelector('[data-shortcut-key]')?.textContent,
  ]);
const press = (key: string, target: EventTarget = document.body) =>
  act(
    () => void target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true })),
  );
const warning = () => document.querySelector('[data-shortcut-warning]')?.textContent ?? null;

beforeEach(() => useShortcuts.setState({ bindings: [...DEFAULT_SHORTCUTS], learnTarget: null }));
afterEach(cleanup);

describe('ShortcutsTab', () => {
  it('lists the bindings in store order with their key texts; an empty key shows nothing', () => {
    useShortcuts.setState({
      bindings: [
        ...DEFAULT_SHORTCUTS.slice(0, 3),
        { id: 'pad_2', action: 'pad_2', key: '' },
        { id: 'cue_x', action: 'cue_x', key: ']', label: 'Cue 1' },
      ],
    });
    render(<ShortcutsTab />);
    expect(rows()).toEqual([
      ['Play / Pause', 'SPACE'],
      ['Stop', 'ESCAPE'],
      ['Next Track', 'N'],
      ['pad_2', ''],
      ['Cue 1', ']'],
    ]);
    fireEvent.click(screen.getByLabelText('Remove Stop'));
    expect(useShortcuts.getState().bindings.map((b) => b.action)).toEqual([
      'play_pause',
      'next',
      'pad_2',
      'cue_x',
    ]);
    act(() => useShortcuts.setState({ bindings: [] }));
    expect(screen.getByText('No shortcuts yet.')).toBeTruthy();
  });

  it('a learn rings its row, takes the next key and names the binding it took the key from', () => {
    render(<ShortcutsTab />);
    fireEvent.click(document.querySelector('[data-shortcut-row="fade_out"] [data-shortcut-key]')!);
    expect(document.querySelector('[data-learning]')?.getAttribute('data-shortcut-row')).toBe('fade_out');
    press('m');
    const { bindings, learnTarget } = useShortcuts.getState();
    expect(learnTarget).toBeNull();
    expect(bindings.find((b) => b.action === 'fade_out')).toMatchObject({ key: 'm', label: 'Fade Out' });
    expect(bindings.find((b) => b.action === 'music_mute')?.key).toBe('');
    expect(warning()).toBe('"music_mute" was unbound (replaced by this key).');

    // A binding's own key takes nothing away: the warning goes.
    fireEvent.click(document.querySelector('[data-shortcut-row="next"] [data-shortcut-key]')!);
    press('n');
    expect(warning()).toBeNull();
    expect(useShortcuts.getState().bindings.find((b) => b.action === 'next')?.key).toBe('n');
  });

  it('"Add shortcut…" arms a learn for a new action and goes back to its first entry; the key keeps no label', () => {
    render(<ShortcutsTab />);
    chooseFrom('Add shortcut', 'pad_3');
    expect(useShortcuts.getState().learnTarget).toBe('pad_3');
    expect(screen.getByRole('combobox', { name: 'Add shortcut' }).textContent).toBe('Add shortcut…');
    press('Shift');
    expect(useShortcuts.getState().bindings.at(-1)).toEqual({ id: 'pad_3', action: 'pad_3', key: 'Shift' });
    expect(rows().at(-1)).toEqual(['pad_3', 'SHIFT']);
  });

  it('Reset brings back the fourteen defaults at once and leaves a learn armed', () => {
    useShortcuts.setState({ bindings: [{ id: 'pad_0', action: 'pad_0', key: 'q' }], learnTarget: 'stop' });
    render(<ShortcutsTab />);
    fireEvent.click(screen.getByText('Reset'));
    expect(useShortcuts.getState().bindings).toEqual(DEFAULT_SHORTCUTS);
    expect(rows()).toHaveLength(14);
    expect(useShortcuts.getState().learnTarget).toBe('stop');
  });

  it('a stored learn waits for the tab: no key is taken while it is not shown', () => {
    useShortcuts.setState({ learnTarget: 'stop' });
    const { unmount } = render(<ShortcutsTab />);
    unmount();
    press('x');
    expect(useShortcuts.getState().learnTarget).toBe('stop');
    render(<ShortcutsTab />);
    press('x');
    expect(useShortcuts.getState().bindings.find((b) => b.action === 'stop')?.key).toBe('x');
  });
});
