// The three bus volumes: a level is stored in the settings, then handed to the mixer. The strip, the keys
// and controllers and the settings view set a bus here; the transport and the start hand stored levels on.
import type { MixerPort } from '../audio/ports';
import { useSettings, type SettingsState } from '../store/settings';

export const BUSES = ['master', 'music', 'sfx'] as const;

export type Bus = (typeof BUSES)[number];

export const BUS_SETTING = { master: 'masterVolume', music: 'musicVolume', sfx: 'sfxVolume' } as const;

export type BusSetting = (typeof BUS_SETTING)[Bus];

export type BusMixer = Pick<MixerPort, 'setMasterVolume' | 'setMusicVolume' | 'setSfxBusVolume'>;

/** Hands one bus's level to the mixer, the store untouched. */
export function applyBusVolume(mixer: BusMixer, bus: Bus, value: number): void {
  if (bus === 'master') mixer.setMasterVolume(value);
  else if (bus === 'music') mixer.setMusicVolume(value);
  else mixer.setSfxBusVolume(value);
}

export type SetBusVolume = (bus: Bus, value: number) => void;

/** `setBusVolume(bus, value)` on `mixer`: the level is stored first, then applied. */
export function busVolumeSetter(
  mixer: BusMixer,
  settings: () => Pick<SettingsState, 'set'> = () => useSettings.getState(),
): SetBusVolume {
  return (bus, value) => {
    settings().set(BUS_SETTING[bus], value);
    applyBusVolume(mixer, bus, value);
  };
}
