import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { NumberField } from '../components/NumberField';
import { TickSlider } from '../components/TickSlider';
import type { PadSettings } from '../store/pads';
import {
  fadeValue,
  panCaption,
  pitchCaption,
  reverbCaption,
  startCaption,
  volumeCaption,
} from './editorText';

export interface PadSoundFieldsProps {
  settings: PadSettings;
  onChange: (patch: Partial<PadSettings>) => void;
  onOpenAudioEditor: () => void;
}

const pct = (v: number | undefined, fallback: number) =>
  Math.round((typeof v === 'number' && Number.isFinite(v) ? v : fallback) * 100);

function Slider(props: {
  caption: string;
  value: number;
  min: number;
  max: number;
  onChange: (v: number) => void;
}) {
  return (
    <div data-control={props.caption.split(' ')[0]}>
      <div className="text-xs font-mono text-slate-300" data-part="caption">
        {props.caption}
      </div>
      <TickSlider value={props.value} min={props.min} max={props.max} step={1} onChange={props.onChange} />
    </div>
  );
}

/** The pad editor's sound column: level, pitch, pan and reverb sliders, the start, and the fades. */
export function PadSoundFields({ settings: s, onChange: set, onOpenAudioEditor }: PadSoundFieldsProps) {
  return (
    <div className="space-y-3">
      <Slider
        caption={volumeCaption(s.volume)}
        value={pct(s.volume, 0.85)}
        min={0}
        max={100}
        onChange={(v) => set({ volume: v / 100 })}
      />
      <Slider
        caption={pitchCaption(s.pitch)}
        value={pct(s.pitch, 1)}
        min={50}
        max={200}
        onChange={(v) => set({ pitch: v / 100 })}
      />
      <Slider
        caption={panCaption(s.pan)}
        value={pct(s.pan, 0)}
        min={-100}
        max={100}
        onChange={(v) => set({ pan: v / 100 })}
      />
      <Slider
        caption={reverbCaption(s.reverb)}
        value={pct(s.reverb, 0)}
        min={0}
        max={100}
        onChange={(v) => set({ reverb: v / 100 })}
      />
      <div className="text-xs font-mono text-slate-300">{startCaption(s.startOffset)}</div>
      <Button className="w-full" onClick={onOpenAudioEditor}>
        <Icons.AudioWave />
        Open Audio Editor
      </Button>
      <div className="grid grid-cols-2 gap-2">
        {(
          [
            ['Fade In', 'fadeIn'],
            ['Fade Out', 'fadeOut'],
          ] as const
        ).map(([caption, key]) => (
          <label key={key} className="block">
            <span className="block text-[10px] text-mute-500 mb-0.5">{caption}</span>
            <NumberField
              min={0}
              max={5}
              step={0.1}
              aria-label={caption}
              className="input h-8 px-2 font-mono text-xs"
              value={s[key]}
              onChange={(text) => set({ [key]: fadeValue(text) })}
            />
          </label>
        ))}
      </div>
    </div>
  );
}
