import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { recording } from '../testing/recording';
import { envelope, startWith, stored, storedText } from '../testing/stores';
import {
  DEFAULT_SETTINGS,
  handEffectsTo,
  useSettings,
  type EffectDeck,
  type Settings,
  type SettingsState,
} from './settings';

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
  ] as const)('hands %s to the deck it was handed to, before the record changes', (key, method, value) => {
    const seen: unknown[] = [];
    const deck = recording<EffectDeck>({ [method]: () => void seen.push(useSettings.getState()[key]) });
    const undo = handEffectsTo(deck);
    useSettings.getState().set(key, value as never);
    undo();
    expect(deck.calls).toEqual([[method, value]]);
    expect(seen).toEqual([DEFAULT_SETTINGS[key]]);
    expect(useSettings.getState()[key]).toBe(value);
  });

  it('touches no deck before the hand-over, after its undoing, or for other keys; stores unknown keys', () => {
    const deck = recording<EffectDeck>();
    useSettings.getState().set('effectType', 'echo');
    const undo = handEffectsTo(deck);
    useSettings.getState().set('masterVolume', 2);
    useSettings.getState().set('somethingNew', { a: 1 });
    undo();
    useSettings.getState().set('effectDepth', 0.2);
    expect(deck.calls).toEqual([]);
    expect(useSettings.getState()).toMatchObject({ masterVolume: 2, effectType: 'echo', effectDepth: 0.2 });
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
