// Theme colour, colour mode and waveform style; the application root applies the first two after each change.
import { Tooltip } from '../components/Tooltip';
import { ToggleSwitch } from '../components/ToggleSwitch';
import { classNames } from '../components/utils';
import { useSettings, type ThemeColor } from '../store/settings';
import { SettingsSection } from './SettingsSection';

const SWATCHES: readonly { id: ThemeColor; label: string; color: string }[] = [
  { id: 'blue', label: 'Blue', color: '#3B82F6' },
  { id: 'red', label: 'Red', color: '#EF4444' },
  { id: 'green', label: 'Green', color: '#22C55E' },
  { id: 'purple', label: 'Purple', color: '#A855F7' },
  { id: 'orange', label: 'Orange', color: '#F97316' },
];

const WAVEFORM_STYLES: readonly { id: string; label: string }[] = [
  { id: 'solid', label: 'Solid Theme' },
  { id: 'spectral', label: 'Spectral (Serato)' },
  { id: 'rekordbox', label: '3-Band (Rekordbox)' },
  { id: 'fire', label: 'Fire' },
  { id: 'ice', label: 'Ice' },
];

const DEFAULT_CUSTOM = '#3B82F6';

const swatchClass = (selected: boolean) =>
  classNames(
    'relative w-9 h-9 rounded-full border-2 transition-transform',
    selected
      ? 'border-white scale-110 shadow-[0_0_12px_rgba(255,255,255,0.45)]'
      : 'border-transparent hover:scale-105',
  );

const choiceClass = (selected: boolean) =>
  classNames(
    'px-3 py-2 rounded-lg border text-sm transition-colors',
    selected
      ? 'border-primary bg-primary/15 text-primary-highlight'
      : 'border-border bg-bg-elevated text-slate-300 hover:border-primary/50',
  );

export function AppearanceTab() {
  const themeColor = useSettings((s) => s.themeColor);
  const customThemeColor = useSettings((s) => s.customThemeColor);
  const colorMode = useSettings((s) => s.colorMode);
  const monochrome = useSettings((s) => s.monochromeBackgrounds);
  const waveformStyle = useSettings((s) => s.waveformStyle);
  const set = useSettings((s) => s.set);
  const dark = colorMode === 'dark' || !colorMode;

  return (
    <div className="space-y-4">
      <SettingsSection title="Theme Color">
        <div className="flex items-center gap-3">
          {SWATCHES.map(({ id, label, color }) => (
            <Tooltip key={id} label={label}>
              <button
                type="button"
                aria-label={label}
                aria-pressed={themeColor === id}
                className={swatchClass(themeColor === id)}
                style={{ backgroundColor: color }}
                onClick={() => set('themeColor', id)}
              />
            </Tooltip>
          ))}
          <div className="w-px h-7 bg-border mx-1" />
          <Tooltip label="Custom Color">
            <div
              className={swatchClass(themeColor === 'custom')}
              style={{ backgroundColor: customThemeColor || DEFAULT_CUSTOM }}
              data-selected={themeColor === 'custom'}
            >
              <input
                type="color"
                aria-label="Custom Color"
                className="absolute inset-0 w-full h-full opacity-0 cursor-pointer"
                value={customThemeColor || DEFAULT_CUSTOM}
                onChange={(e) => {
                  set('customThemeColor', e.target.value);
                  set('themeColor', 'custom');
                }}
              />
            </div>
          </Tooltip>
        </div>
      </SettingsSection>

      <SettingsSection title="Color Mode">
        <div className="grid grid-cols-2 gap-2">
          <button
            type="button"
            aria-pressed={dark}
            className={choiceClass(dark)}
            onClick={() => set('colorMode', 'dark')}
          >
            Dark Mode
          </button>
          <button
            type="button"
            aria-pressed={colorMode === 'light'}
            className={choiceClass(colorMode === 'light')}
            onClick={() => set('colorMode', 'light')}
          >
            Light Mode
          </button>
        </div>
        <div className="flex items-center justify-between gap-4 pt-1">
          <div>
            <div className="text-sm text-slate-300">Monochrome Backgrounds</div>
            <div className="text-xs text-slate-500">Remove color tint from panels and backgrounds</div>
          </div>
          <ToggleSwitch on={monochrome} onChange={(on) => set('monochromeBackgrounds', on)} />
        </div>
      </SettingsSection>

      <SettingsSection title="Waveform Style">
        <div className="grid grid-cols-2 sm:grid-cols-3 gap-2">
          {WAVEFORM_STYLES.map(({ id, label }) => (
            <button
              key={id}
              type="button"
              aria-pressed={waveformStyle === id}
              className={choiceClass(waveformStyle === id)}
              onClick={() => set('waveformStyle', id)}
            >
              {label}
            </button>
          ))}
        </div>
      </SettingsSection>
    </div>
  );
}
