import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { musicPlayer } from '../audio/musicPlayer';
import { DEFAULT_SETTINGS, useSettings, type Settings, type SettingsState } from './settings';
import { envelope, startWith, stored, storedText } from './testing';

const recordOf = ({ set: _set, ...record }: SettingsState) => record;

beforeEach(() => {
  window.localStorage.clear();
  useSettings.setState({ ...DEFAULT_SETTINGS });
});
afterEach(() => vi.restoreAllMocks());

describe('settings record', () => {
  it('starts with the defaults and stores the whole record at the first set', async () => {
    const stores = await startWith();
    const record = recordOf(stores.useSettings.getState());
    expect(record).toEqual(DEFAULT_SETTINGS);
    expect(Object.keys(record)).toHaveLength(23);
    stores.useSettings.getState().set('colorMode', 'light');
    expect(stored('halvix-settings-v2')).toEqual({
      state: { ...DEFAULT_SETTINGS, colorMode: 'light' },
      version: 0,
    });
  });

  it('takes a missing member from the defaults', async () => {
    const older: Partial<Settings> = { ...DEFAULT_SETTINGS, masterVolume: 0.1, themeColor: 'red' };
    delete older.quantizeEnabled;
    const stores = await startWith({ 'halvix-settings-v2': envelope(older) });
    expect(stores.useSettings.getState()).toMatchObject({ ...older, quantizeEnabled: true });
  });

  it.each([
    ['effectType', 'setEffectType', 'flanger'],
    ['effectDepth', 'setEffectDepth', 0.7],
    ['effectBeat', 'setEffectBeat', 2],
    ['effectOn', 'setEffectEnabled', true],
    ['effectOn', 'setEffectEnabled', false],
  ] as const)('hands %s to the player before the record changes', (key, method, value) => {
    const seen: unknown[] = [];
    vi.spyOn(musicPlayer, method).mockImplementation(() => {
      seen.push(useSettings.getState()[key]);
    });
    useSettings.getState().set(key, value as never);
    expect(musicPlayer[method]).toHaveBeenCalledWith(value);
    expect(seen).toEqual([DEFAULT_SETTINGS[key]]);
    expect(useSettings.getState()[key]).toBe(value);
  });

  it('touches nothing outside the record for other keys, and stores unknown keys', () => {
    const calls = (['setEffectType', 'setEffectDepth', 'setEffectBeat', 'setEffectEnabled'] as const).map(
      (m) => vi.spyOn(musicPlayer, m),
    );
    useSettings.getState().set('masterVolume', 2);
    useSettings.getState().set('somethingNew', { a: 1 });
    for (const spy of calls) expect(spy).not.toHaveBeenCalled();
    expect(useSettings.getState().masterVolume).toBe(2);
    expect((stored('halvix-settings-v2') as { state: Record<string, unknown> }).state.somethingNew).toEqual({
      a: 1,
    });
  });

  it('survives a restart', async () => {
    let stores = await startWith();
    stores.useSettings.getState().set('duckAmount', 0.6);
    stores = await startWith({ 'halvix-settings-v2': storedText('halvix-settings-v2')! });
    expect(stores.useSettings.getState().duckAmount).toBe(0.6);
  });
});
