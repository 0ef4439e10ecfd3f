import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import type { EffectType } from '../audio/musicPlayer';
import type { DeckPort } from '../audio/ports';
import { isNumberOrNull, persisted } from './persist';

export type TransitionMode = 'none' | 'fade' | 'crossfade';
export type ThemeColor = 'blue' | 'red' | 'green' | 'purple' | 'orange' | 'custom';
export type ColorMode = 'dark' | 'light';

export interface Settings {
  masterVolume: number;
  musicVolume: number;
  sfxVolume: number;
  duckAmount: number;
  duckAttack: number;
  duckRelease: number;
  autoNext: boolean;
  transitionMode: TransitionMode;
  transitionDuration: number;
  hasSeenWelcome: boolean;
  effectType: EffectType;
  effectDepth: number;
  effectBeat: number;
  effectOn: boolean;
  themeColor: ThemeColor;
  customThemeColor: string;
  colorMode: ColorMode;
  monochromeBackgrounds: boolean;
  hasLoadedDefaultScene: boolean;
  /** null where a record stored none: the deck then takes its own default. */
  vinylStartTime: number | null;
  vinylStopTime: number | null;
  waveformStyle: string;
  quantizeEnabled: boolean;
}

export const DEFAULT_SETTINGS: Readonly<Settings> = Object.freeze({
  masterVolume: 0.85,
  musicVolume: 0.85,
  sfxVolume: 1,
  duckAmount: 0.3,
  duckAttack: 0.05,
  duckRelease: 0.4,
  autoNext: true,
  transitionMode: 'none',
  transitionDuration: 2,
  hasSeenWelcome: false,
  effectType: 'echo',
  effectDepth: 0.5,
  effectBeat: 0.5,
  effectOn: false,
  themeColor: 'blue',
  customThemeColor: '#3B82F6',
  colorMode: 'dark',
  monochromeBackgrounds: false,
  hasLoadedDefaultScene: false,
  vinylStartTime: 0.3,
  vinylStopTime: 0.5,
  waveformStyle: 'serato',
  quantizeEnabled: true,
});

type SettingValue<K extends string> = K extends keyof Settings ? Settings[K] : unknown;

export interface SettingsState extends Settings {
  /** Replaces one member as given; unknown keys become new members. */
  set: <K extends string>(key: K, value: SettingValue<K>) => void;
}

/** What of the deck follows the settings: its effect unit. */
export type EffectDeck = Pick<
  DeckPort,
  'setEffectType' | 'setEffectDepth' | 'setEffectBeat' | 'setEffectEnabled'
>;

// The deck's effect unit follows these keys in the same step as the record, once the page hands it over.
let effectDeck: EffectDeck | undefined;
const handOver: Record<string, (value: never) => void> = {
  effectType: (value: EffectType) => effectDeck?.setEffectType(value),
  effectDepth: (value: number) => effectDeck?.setEffectDepth(value),
  effectBeat: (value: number) => effectDeck?.setEffectBeat(value),
  effectOn: (value: boolean) => effectDeck?.setEffectEnabled(value),
};

/** Makes `deck`'s effect unit follow the effect settings from now on; answers the undoing. */
export function handEffectsTo(deck: EffectDeck): () => void {
  effectDeck = deck;
  return () => {
    if (effectDeck === deck) effectDeck = undefined;
  };
}

export const useSettings = create<SettingsState>()(
  persist(
    (set) => ({
      ...DEFAULT_SETTINGS,
      set: (key, value) => {
        if (Object.hasOwn(handOver, key)) handOver[key](value as never);
        set({ [key]: value } as Partial<SettingsState>);
      },
    }),
    persisted<SettingsState>('halvix-settings-v2', {
      checks: { vinylStartTime: isNumberOrNull, vinylStopTime: isNumberOrNull },
    }),
  ),
);
