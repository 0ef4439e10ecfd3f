// The always-visible mixer strip: master, music and sound-effect bus volumes, each stored then applied.
import { Fragment } from 'react';
import { Icons } from '../components/Icons';
import { Knob } from '../components/Knob';
import { useSettings } from '../store/settings';
import { AudioEngine } from '../audio/engine';

type BusKey = 'masterVolume' | 'musicVolume' | 'sfxVolume';

interface Bus {
  label: string;
  settingKey: BusKey;
  apply: (value: number) => void;
}

const BUSES: readonly Bus[] = [
  { label: 'Master Volume', settingKey: 'masterVolume', apply: (v) => AudioEngine.setMasterVolume(v) },
  { label: 'Music Volume', settingKey: 'musicVolume', apply: (v) => AudioEngine.setMusicVolume(v) },
  { label: 'SFX Volume', settingKey: 'sfxVolume', apply: (v) => AudioEngine.setSfxBusVolume(v) },
];

/** Unmuting restores this level, not the one before muting. */
const UNMUTED_LEVEL = 0.85;

const noText = () => undefined;

function BusControl({ label, settingKey, apply }: Bus) {
  const value = useSettings((s) => s[settingKey]);
  const setSetting = useSettings((s) => s.set);
  const change = (next: number) => {
    setSetting(settingKey, next);
    apply(next);
  };
  const percent = Math.round(value * 100);
  const muted = value === 0;
  return (
    <div className="flex items-center gap-1.5" data-bus={settingKey}>
      <span className="text-[9px] font-bold uppercase tracking-wider text-slate-400" title={label}>
        {label}
      </span>
      <button
        type="button"
        className="flex h-5 w-5 items-center justify-center rounded text-slate-400 transition-colors hover:bg-white/10 hover:text-white"
        title={muted ? `Unmute ${label}` : `Mute ${label}`}
        aria-label={muted ? `Unmute ${label}` : `Mute ${label}`}
        aria-pressed={muted}
        onClick={() => change(value > 0 ? 0 : UNMUTED_LEVEL)}
      >
        {muted ? <Icons.Mute size={12} /> : <Icons.Volume size={12} />}
      </button>
      <Knob value={percent} min={0} max={100} size={20} format={noText} onChange={(v) => change(v / 100)} />
      <span className="w-8 text-right text-[10px] tabular-nums text-slate-300">{percent}%</span>
    </div>
  );
}

export function VolumeStrip() {
  return (
    <div className="flex items-center gap-3">
      {BUSES.map((bus, i) => (
        <Fragment key={bus.settingKey}>
          {i > 0 && <div className="h-4 w-px bg-border/60" aria-hidden="true" />}
          <BusControl {...bus} />
        </Fragment>
      ))}
    </div>
  );
}
