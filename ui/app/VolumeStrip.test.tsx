import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_SETTINGS, useSettings } from '../store/settings';
import { AudioEngine } from '../audio/engine';
import { audioWrapper } from '../testing/audio';
import { VolumeStrip } from './VolumeStrip';

const wrapper = audioWrapper({ mixer: AudioEngine });

type BusKey = 'masterVolume' | 'musicVolume' | 'sfxVolume';
const SETTERS = {
  masterVolume: 'setMasterVolume',
  musicVolume: 'setMusicVolume',
  sfxVolume: 'setSfxBusVolume',
} as const;

let calls: string[];
const storeSet = useSettings.getState().set;

beforeEach(() => {
  window.localStorage.clear();
  useSettings.setState({ ...DEFAULT_SETTINGS });
  calls = [];
  // Record the order of store writes and engine calls; jsdom has no audio context.
  useSettings.setState({
    set: (key, value) => {
      calls.push(`store ${key} ${value}`);
      storeSet(key, value);
    },
  });
  for (const setter of Object.values(SETTERS)) {
    vi.spyOn(AudioEngine, setter).mockImplementation((v: number) => void calls.push(`engine ${setter} ${v}`));
  }
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const control = (key: BusKey, strip: HTMLElement = document.body) =>
  strip.querySelector<HTMLElement>(`[data-bus="${key}"]`)!;
const shown = (key: BusKey, strip?: HTMLElement) => within(control(key, strip)).getByText(/%$/).textContent;
const muteButton = (key: BusKey, strip?: HTMLElement) => within(control(key, strip)).getByRole('button');

describe('VolumeStrip', () => {
  it('shows the three buses in order, with their labels as tooltips and a divider between neighbours', () => {
    vi.useFakeTimers();
    const { container } = render(<VolumeStrip />, { wrapper });
    const labels = ['Master Volume', 'Music Volume', 'SFX Volume'];
    for (const label of labels) {
      const caption = screen.getByText(label);
      fireEvent.mouseEnter(caption);
      act(() => vi.advanceTimersByTime(250));
      expect(screen.getByRole('tooltip').textContent).toBe(label);
      fireEvent.mouseLeave(caption);
    }
    const row = container.firstElementChild!;
    expect([...row.children].map((c) => c.getAttribute('data-bus') ?? 'divider')).toEqual([
      'masterVolume',
      'divider',
      'musicVolume',
      'divider',
      'sfxVolume',
    ]);
    expect([shown('masterVolume'), shown('musicVolume'), shown('sfxVolume')]).toEqual(['85%', '85%', '100%']);
  });

  it.each([
    { name: 'mutes a bus that is up', key: 'musicVolume' as BusKey, from: 0.4, presses: [0, 0.85] },
    {
      name: 'unmutes to 85 %, not to the level before',
      key: 'masterVolume' as BusKey,
      from: 0.6,
      presses: [0, 0.85],
    },
    { name: 'unmutes the SFX bus to 85 % too', key: 'sfxVolume' as BusKey, from: 0, presses: [0.85, 0] },
  ])('the mute button $name', ({ key, from, presses }) => {
    useSettings.setState({ [key]: from });
    render(<VolumeStrip />, { wrapper });
    expect(shown(key)).toBe(`${Math.round(from * 100)}%`);
    for (const expected of presses) {
      fireEvent.click(muteButton(key));
      expect(useSettings.getState()[key]).toBe(expected);
      expect(shown(key)).toBe(`${Math.round(expected * 100)}%`);
    }
    const setter = SETTERS[key];
    expect(calls).toEqual(presses.flatMap((v) => [`store ${key} ${v}`, `engine ${setter} ${v}`]));
  });

  it('shows the muted icon at 0 and the speaker otherwise', () => {
    useSettings.setState({ musicVolume: 0 });
    render(<VolumeStrip />, { wrapper });
    const icon = (key: BusKey) => muteButton(key).querySelector('svg')!.outerHTML;
    expect(icon('musicVolume')).not.toBe(icon('masterVolume'));
    expect(icon('masterVolume')).toBe(icon('sfxVolume'));
  });

  it('turning a knob stores the value / 100 and applies it; the display rounds', () => {
    useSettings.setState({ masterVolume: 0.5 });
    render(<VolumeStrip />, { wrapper });
    const dial = control('masterVolume').querySelector<HTMLElement>('.cursor-ns-resize')!;
    fireEvent.mouseDown(dial, { clientY: 200 });
    fireEvent.mouseMove(window, { clientY: 169.3 });
    fireEvent.mouseUp(window);
    const stored = useSettings.getState().masterVolume;
    expect(stored).toBeCloseTo(0.7047, 6);
    expect(shown('masterVolume')).toBe('70%');
    expect(calls).toEqual([`store masterVolume ${stored}`, `engine setMasterVolume ${stored}`]);
  });

  it('keeps both strips in step and leaves the engine alone when another writer changes a value', () => {
    const { container: first } = render(<VolumeStrip />, { wrapper });
    const { container: second } = render(<VolumeStrip />, { wrapper });
    fireEvent.click(muteButton('sfxVolume', first));
    expect(shown('sfxVolume', second)).toBe('0%');
    calls = [];
    act(() => useSettings.setState({ musicVolume: 0.4237 }));
    expect(shown('musicVolume', first)).toBe('42%');
    expect(shown('musicVolume', second)).toBe('42%');
    expect(calls).toEqual([]);
  });
});
