// The settings a deck drawing follows: the waveform style, and the theme (any change of which redraws with
// the new primary colour).
import { useShallow } from 'zustand/react/shallow';
import { useSettings } from '../store/settings';

export function useDeckLook() {
  return useSettings(
    useShallow((s) => ({
      style: s.waveformStyle,
      theme: `${s.themeColor}|${s.customThemeColor}|${s.colorMode}|${s.monochromeBackgrounds}`,
    })),
  );
}
