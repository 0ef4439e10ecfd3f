import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AudioEngine } from '../audio/engine';
import { musicPlayer } from '../audio/musicPlayer';
import { DEFAULT_SETTINGS, useSettings } from '../store/settings';
import { useView } from '../store/view';
import { audioWrapper } from '../testing/audio';
import { SettingsView } from './SettingsView';

const wrapper = audioWrapper({ deck: musicPlayer, mixer: AudioEngine });

const tabs = () => screen.getAllByRole('button').filter((b) => b.hasAttribute('aria-selected'));
const selectedTab = () => tabs().find((b) => b.getAttribute('aria-selected') === 'true')?.textContent;
const shownTab = () => document.querySelector('[data-settings-tab]')?.getAttribute('data-settings-tab');
const set = (key: string, value: unknown) => act(() => useSettings.getState().set(key, value as never));
const pushed = () => ({
  duckAmount: AudioEngine.duckAmount,
  duckAttack: AudioEngine.duckAttack,
  duckRelease: AudioEngine.duckRelease,
  vinylStartTime: musicPlayer.vinylStartTime,
  vinylStopTime: musicPlayer.vinylStopTime,
});

beforeEach(() => {
  useSettings.setState({ ...DEFAULT_SETTINGS });
  useView.setState({ view: 'settings', settingsTab: undefined });
  Object.assign(AudioEngine, { duckAmount: 0.3, duckAttack: 0.05, duckRelease: 0.4 });
  Object.assign(musicPlayer, { vinylStartTime: 0.5, vinylStopTime: 0.8 });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('SettingsView frame', () => {
  it('shows the five tabs in order and opens on Appearance', () => {
    render(<SettingsView />, { wrapper });
    expect(tabs().map((t) => t.textContent)).toEqual(['Appearance', 'Audio', 'MIDI', 'Shortcuts', 'About']);
    expect(selectedTab()).toBe('Appearance');
    fireEvent.click(screen.getByText('Audio'));
    expect(shownTab()).toBe('audio');
  });

  it('opens a requested tab once, clears the request, and opens Appearance at the next mount', () => {
    act(() => useView.getState().setView('settings', 'about'));
    const first = render(<SettingsView />, { wrapper });
    expect(shownTab()).toBe('about');
    expect(useView.getState()).toMatchObject({ view: 'settings', settingsTab: undefined });
    first.unmount();
    render(<SettingsView />, { wrapper });
    expect(shownTab()).toBe('appearance');
  });

  it('switches to a tab requested while it is shown; an unknown request is cleared and changes nothing', () => {
    render(<SettingsView />, { wrapper });
    act(() => useView.getState().setView('settings', 'audio'));
    expect(shownTab()).toBe('audio');
    act(() => useView.getState().setView('settings', 'nowhere'));
    expect(shownTab()).toBe('audio');
    expect(useView.getState().settingsTab).toBeUndefined();
  });
});

describe('SettingsView push of ducking and vinyl times', () => {
  it('copies the five keys into engine and deck at mount and after every change, only while mounted', () => {
    useSettings.setState({
      duckAmount: 0.5,
      duckAttack: 0.1,
      duckRelease: 1,
      vinylStartTime: 1.2,
      vinylStopTime: 2,
    });
    const view = render(<SettingsView />, { wrapper });
    expect(pushed()).toEqual({
      duckAmount: 0.5,
      duckAttack: 0.1,
      duckRelease: 1,
      vinylStartTime: 1.2,
      vinylStopTime: 2,
    });
    for (const [key, value] of [
      ['duckAmount', 0.2],
      ['duckAttack', 0.3],
      ['duckRelease', 0.06],
      ['vinylStartTime', 0],
      ['vinylStopTime', 4.5],
    ] as const) {
      set(key, value);
      expect(pushed()[key]).toBe(value);
    }
    view.unmount();
    set('duckAmount', 0.7);
    expect(AudioEngine.duckAmount).toBe(0.2);
  });

  it.each([
    ['a ducking amount of 7 ducks as far as the slider allows', { duckAmount: 7 }, { duckAmount: 0.9 }],
    ['a ducking amount of -1 silences the music under effects', { duckAmount: -1 }, { duckAmount: 0 }],
    [
      'times outside their sliders are held at the ends',
      { duckAttack: 0, duckRelease: 60, vinylStartTime: -2, vinylStopTime: 99 },
      { duckAttack: 0.001, duckRelease: 2, vinylStartTime: 0, vinylStopTime: 5 },
    ],
    ['a missing vinyl time leaves the deck its own', { vinylStopTime: null }, { vinylStopTime: 0.8 }],
  ])('damaged storage: %s', (_what, stored, expected) => {
    useSettings.setState(stored as never);
    render(<SettingsView />, { wrapper });
    expect(pushed()).toMatchObject(expected);
  });
});

describe('Audio tab', () => {
  const slider = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
  const valueOf = (label: string) =>
    screen.getByText(label, { selector: 'span' }).parentElement!.querySelector('[data-setting-value]')!
      .textContent;

  it('the bus sliders store their value and apply it to the engine as they write', () => {
    const music = vi.spyOn(AudioEngine, 'setMusicVolume').mockImplementation(() => {});
    const sfx = vi.spyOn(AudioEngine, 'setSfxBusVolume').mockImplementation(() => {});
    act(() => useView.getState().setView('settings', 'audio'));
    render(<SettingsView />, { wrapper });
    fireEvent.change(slider('Music'), { target: { value: '40' } });
    fireEvent.change(slider('SFX'), { target: { value: '25' } });
    expect(useSettings.getState()).toMatchObject({ musicVolume: 0.4, sfxVolume: 0.25 });
    expect(music).toHaveBeenLastCalledWith(0.4);
    expect(sfx).toHaveBeenLastCalledWith(0.25);
    expect([valueOf('Music'), valueOf('SFX')]).toEqual(['40%', '25%']);
  });

  it.each([
    [0, '100%'],
    [30, '70%'],
    [90, '10%'],
  ])('the ducking slider at %i reads "Reduce by %s"', (position, text) => {
    act(() => useView.getState().setView('settings', 'audio'));
    render(<SettingsView />, { wrapper });
    fireEvent.change(slider('Reduce by'), { target: { value: String(position) } });
    expect(useSettings.getState().duckAmount).toBeCloseTo(position / 100);
    expect(AudioEngine.duckAmount).toBeCloseTo(position / 100);
    expect(valueOf('Reduce by')).toBe(text);
    expect(slider('Reduce by').max).toBe('90');
  });
});

describe('Appearance tab', () => {
  it('a picked colour is stored and becomes the theme; a named colour afterwards keeps it', () => {
    render(<SettingsView />, { wrapper });
    fireEvent.input(screen.getByLabelText('Custom Color'), { target: { value: '#112233' } });
    expect(useSettings.getState()).toMatchObject({ customThemeColor: '#112233', themeColor: 'custom' });
    fireEvent.click(screen.getByRole('button', { name: 'Blue' }));
    expect(useSettings.getState()).toMatchObject({ customThemeColor: '#112233', themeColor: 'blue' });
  });

  it('an empty mode shows Dark Mode selected; the default waveform style lights no button', () => {
    useSettings.setState({ colorMode: '' as never });
    render(<SettingsView />, { wrapper });
    expect(screen.getByText('Dark Mode').getAttribute('aria-pressed')).toBe('true');
    const styles = ['Solid Theme', 'Spectral (Serato)', '3-Band (Rekordbox)', 'Fire', 'Ice'];
    expect(styles.map((s) => screen.getByText(s).getAttribute('aria-pressed'))).toEqual(
      styles.map(() => 'false'),
    );
    fireEvent.click(screen.getByText('Fire'));
    expect(useSettings.getState().waveformStyle).toBe('fire');
    expect(screen.getByText('Fire').getAttribute('aria-pressed')).toBe('true');
  });
});
