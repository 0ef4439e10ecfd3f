// Bus volumes, ducking, auto-advance and the deck's vinyl times. The bus sliders apply their value as they
// write it; the rest reaches the engine and the deck through the settings view's push (useAudioPush).
import { useMemo } from 'react';
import { Knob } from '../components/Knob';
import { TickSlider } from '../components/TickSlider';
import { ToggleSwitch } from '../components/ToggleSwitch';
import { clamp } from '../components/utils';
import { busVolumeSetter } from '../control/busVolume';
import { useDeckPort, useMixer } from '../hooks/useAudio';
import { useSettings } from '../store/settings';
import { inRange } from './audioPush';
import { SettingRow, SettingsSection } from './SettingsSection';

const percent = (fraction: number) => `${Math.round(fraction * 100)}%`;
const millis = (seconds: number) => `${Math.round(seconds * 1000)}ms`;
const seconds = (value: number) => `${value.toFixed(1)}s`;
const busLevel = (value: number) => (Number.isFinite(value) ? clamp(value, 0, 1) : 0);

export function AudioTab() {
  const s = useSettings();
  const set = s.set;
  const mixer = useMixer();
  const deck = useDeckPort();
  const setBusVolume = useMemo(() => busVolumeSetter(mixer), [mixer]);
  const duckAmount = inRange('duckAmount', s.duckAmount, mixer.duckAmount);
  const duckAttack = inRange('duckAttack', s.duckAttack, mixer.duckAttack);
  const duckRelease = inRange('duckRelease', s.duckRelease, mixer.duckRelease);
  // A record without vinyl times shows what the deck holds.
  const vinylStart = inRange('vinylStartTime', s.vinylStartTime, deck.vinylStartTime);
  const vinylStop = inRange('vinylStopTime', s.vinylStopTime, deck.vinylStopTime);
  const music = busLevel(s.musicVolume);
  const sfx = busLevel(s.sfxVolume);

  return (
    <div className="space-y-4">
      <SettingsSection title="Volume">
        <SettingRow label="Music" value={percent(music)}>
          <TickSlider
            aria-label="Music"
            min={0}
            max={100}
            value={music * 100}
            onChange={(v) => setBusVolume('music', v / 100)}
          />
        </SettingRow>
        <SettingRow label="SFX" value={percent(sfx)}>
          <TickSlider
            aria-label="SFX"
            accent="cyan"
            min={0}
            max={100}
            value={sfx * 100}
            onChange={(v) => setBusVolume('sfx', v / 100)}
          />
        </SettingRow>
      </SettingsSection>

      <SettingsSection title="Ducking">
        {/* The slider sets the ducked level; its text says how much the music is reduced by. */}
        <SettingRow label="Reduce by" value={percent(1 - duckAmount)}>
          <TickSlider
            aria-label="Reduce by"
            min={0}
            max={90}
            value={duckAmount * 100}
            onChange={(v) => set('duckAmount', v / 100)}
          />
        </SettingRow>
        <div className="grid grid-cols-2 gap-4">
          <SettingRow label="Attack" value={millis(duckAttack)}>
            <TickSlider
              aria-label="Attack"
              min={1}
              max={500}
              value={duckAttack * 1000}
              onChange={(v) => set('duckAttack', v / 1000)}
            />
          </SettingRow>
          <SettingRow label="Release" value={millis(duckRelease)}>
            <TickSlider
              aria-label="Release"
              min={50}
              max={2000}
              value={duckRelease * 1000}
              onChange={(v) => set('duckRelease', v / 1000)}
            />
          </SettingRow>
        </div>
      </SettingsSection>

      <SettingsSection title="Playback">
        <SettingRow label="Auto-advance to next track">
          <ToggleSwitch on={s.autoNext} onChange={(on) => set('autoNext', on)} />
        </SettingRow>
      </SettingsSection>

      <SettingsSection title="Vinyl Braking (Main Player)">
        <div className="flex items-start justify-center gap-10">
          <div data-knob="vinylStartTime">
            <Knob
              label="Start Time"
              size={56}
              min={0}
              max={3}
              step={0.1}
              value={vinylStart}
              format={seconds}
              onChange={(v) => set('vinylStartTime', v)}
              onDoubleClick={() => set('vinylStartTime', 0)}
            />
          </div>
          <div data-knob="vinylStopTime">
            <Knob
              label="Stop Time"
              size={56}
              min={0}
              max={5}
              step={0.1}
              value={vinylStop}
              format={seconds}
              onChange={(v) => set('vinylStopTime', v)}
              onDoubleClick={() => set('vinylStopTime', 0)}
            />
          </div>
        </div>
      </SettingsSection>
    </div>
  );
}
