// The always-visible mixer strip: master, music and sound-effect bus volumes, each stored then applied.
import { Fragment, useMemo } from 'react';
import { Icons } from '../components/Icons';
import { Knob } from '../components/Knob';
import { useSettings } from '../store/settings';
import { BUS_SETTING, busVolumeSetter, type Bus, type SetBusVolume } from '../control/busVolume';
import { useMixer } from '../hooks/useAudio';
import { Tip } from '../components/Tooltip';

const BUSES: readonly { label: string; bus: Bus }[] = [
  { label: 'Master Volume', bus: 'master' },
  { label: 'Music Volume', bus: 'music' },
  { label: 'SFX Volume', bus: 'sfx' },
];

/** Unmuting restores this level, not the one before muting. */
const UNMUTED_LEVEL = 0.85;

const noText = () => undefined;

function BusControl({ label, bus, setBusVolume }: { label: string; bus: Bus; setBusVolume: SetBusVolume }) {
  const settingKey = BUS_SETTING[bus];
  const value = useSettings((s) => s[settingKey]);
  const change = (next: number) => setBusVolume(bus, next);
  const percent = Math.round(value * 100);
  const muted = value === 0;
  return (
    <div className="flex items-center gap-1.5" data-bus={settingKey}>
      <Tip label={label}>
        <span className="text-[9px] font-bold uppercase tracking-wider text-slate-400">{label}</span>
      </Tip>
      <Tip label={muted ? `Unmute ${label}` : `Mute ${label}`}>
        <button
          type="button"
          className="flex h-5 w-5 items-center justify-center rounded text-slate-400 transition-colors hover:bg-white/10 hover:text-white"
          aria-label={muted ? `Unmute ${label}` : `Mute ${label}`}
          aria-pressed={muted}
          onClick={() => change(value > 0 ? 0 : UNMUTED_LEVEL)}
        >
          {muted ? <Icons.Mute size={12} /> : <Icons.Volume size={12} />}
        </button>
      </Tip>
      <Knob value={percent} min={0} max={100} size={20} format={noText} onChange={(v) => change(v / 100)} />
      <span className="w-8 text-right text-[10px] tabular-nums text-slate-300">{percent}%</span>
    </div>
  );
}

export function VolumeStrip() {
  const mixer = useMixer();
  const setBusVolume = useMemo(() => busVolumeSetter(mixer), [mixer]);
  return (
    <div className="flex items-center gap-3">
      {BUSES.map((bus, i) => (
        <Fragment key={bus.bus}>
          {i > 0 && <div className="h-4 w-px bg-border/60" aria-hidden="true" />}
          <BusControl {...bus} setBusVolume={setBusVolume} />
        </Fragment>
      ))}
    </div>
  );
}
