import { useState, type ReactNode } from 'react';
import { Button } from '../components/Button';
import { ColorChannelField, SectionLabel } from '../components/ColorChannelField';
import { hexToRgb } from '../components/color';
import { Icons } from '../components/Icons';
import { TickSlider } from '../components/TickSlider';
import { classNames } from '../components/utils';
import type { MidiBinding, MidiEvent } from '../store/midi';
import type { Pad, PadMode, PadSettings } from '../store/pads';
import {
  colorWithChannel,
  fadeValue,
  keyCaption,
  lastMidiCaption,
  midiCaption,
  PAD_COLORS,
  panCaption,
  pitchCaption,
  reverbCaption,
  startCaption,
  volumeCaption,
} from './editorText';
import { PadAudioEditor } from './PadAudioEditor';

export interface PadEditorProps {
  pad: Pad;
  position: number;
  bankIndex: number;
  /** The key bound to this position's pad action, if any. */
  boundKey?: string;
  learningKey: boolean;
  midiBinding?: MidiBinding;
  midiArmed: boolean;
  lastMidiEvent: MidiEvent | null;
  onChangeSettings: (patch: Partial<PadSettings>) => void;
  onChangeLabel: (label: string) => void;
  onChangeColor: (color: string) => void;
  onChangeMode: (mode: PadMode) => void;
  onTest: () => void;
  onStop: () => void;
  onLearnKey: () => void;
  onClearKey: () => void;
  onLearnMidi: () => void;
  onClearMidi: (bindingId: string) => void;
  onLoadAudio: () => void;
  onClose: () => void;
}

const MODES: [PadMode, string][] = [
  ['one_shot', 'One'],
  ['hold', 'Hold'],
  ['loop', 'Loop'],
  ['kill', 'Kill'],
  ['drop', 'Drop'],
];

const two = (n: number) => String(n).padStart(2, '0');
const pct = (v: number | undefined, fallback: number) =>
  Math.round((typeof v === 'number' && Number.isFinite(v) ? v : fallback) * 100);

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="space-y-1.5">
      <SectionLabel>{label}</SectionLabel>
      {children}
    </div>
  );
}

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

/** Every setting of one pad; each change goes to its callback at once. */
export function PadEditor(props: PadEditorProps) {
  const { pad, position, bankIndex, onChangeSettings: set } = props;
  const [audioEditor, setAudioEditor] = useState(false);
  const s = pad.settings;
  const rgb = hexToRgb(pad.color);

  return (
    <div className="relative p-5 space-y-4" data-part="pad-editor">
      <div className="flex items-center gap-3">
        <div className="flex-1">
          <div className="text-[10px] uppercase tracking-wide text-mute-500">{`Bank ${bankIndex + 1}`}</div>
          <div className="text-lg font-semibold text-slate-100">{`Pad ${two(position + 1)}`}</div>
        </div>
        <div className="h-10 w-10 rounded-lg" style={{ background: pad.color }} />
        <Button variant="ghost" size="icon" title="Close" onClick={props.onClose}>
          <Icons.X />
        </Button>
      </div>

      <div className="grid grid-cols-2 gap-5">
        <div className="space-y-4">
          <Field label="Label">
            <input
              className="input h-9 text-sm"
              aria-label="Label"
              value={pad.label}
              onChange={(e) => props.onChangeLabel(e.target.value)}
            />
          </Field>
          <Field label="RGB Color">
            <input
              type="color"
              aria-label="Color"
              className="h-8 w-full cursor-pointer rounded bg-transparent"
              value={/^#[0-9a-f]{6}$/i.test(pad.color) ? pad.color.toLowerCase() : '#3b82f6'}
              onChange={(e) => props.onChangeColor(e.target.value)}
            />
            <div className="grid grid-cols-8 gap-1.5">
              {PAD_COLORS.map((c) => (
                <button
                  key={c}
                  type="button"
                  title={c}
                  data-swatch={c}
                  data-ringed={c === pad.color ? '' : undefined}
                  className={classNames('h-5 rounded', c === pad.color && 'ring-2 ring-white')}
                  style={{ background: c }}
                  onClick={() => props.onChangeColor(c)}
                />
              ))}
            </div>
            <div className="grid grid-cols-3 gap-2">
              {(['r', 'g', 'b'] as const).map((ch) => (
                <ColorChannelField
                  key={ch}
                  label={ch.toUpperCase()}
                  value={rgb[ch]}
                  onChange={(text) => props.onChangeColor(colorWithChannel(pad.color, ch, text))}
                />
              ))}
            </div>
          </Field>
          <Field label="Mode">
            <div className="flex gap-1">
              {MODES.map(([mode, text]) => (
                <Button
                  key={mode}
                  size="sm"
                  variant={pad.mode === mode ? 'primary' : 'secondary'}
                  onClick={() => props.onChangeMode(mode)}
                >
                  {text}
                </Button>
              ))}
            </div>
          </Field>
          <Field label="Keyboard Shortcut">
            <div className="flex gap-1">
              <Button
                size="sm"
                className={classNames(
                  'flex-1',
                  props.learningKey && 'bg-warning/20 text-warning border-warning/50',
                )}
                onClick={props.onLearnKey}
              >
                {keyCaption(props.boundKey, props.learningKey)}
              </Button>
              {props.boundKey && (
                <Button size="sm" variant="ghost" title="Clear key" onClick={props.onClearKey}>
                  <Icons.X size={14} />
                </Button>
              )}
            </div>
          </Field>
          <Field label="MIDI Mapping">
            <div className="flex gap-1">
              <Button
                size="sm"
                className={classNames(
                  'flex-1',
                  props.midiArmed && 'bg-warning/20 text-warning border-warning/50',
                )}
                onClick={props.onLearnMidi}
              >
                {midiCaption(props.midiBinding, props.midiArmed)}
              </Button>
              {props.midiBinding && (
                <Button
                  size="sm"
                  variant="ghost"
                  title="Clear MIDI"
                  onClick={() => props.onClearMidi(props.midiBinding!.id)}
                >
                  <Icons.X size={14} />
                </Button>
              )}
            </div>
            <div className="text-[10px] text-mute-500">{lastMidiCaption(props.lastMidiEvent)}</div>
          </Field>
        </div>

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
          <Button className="w-full" onClick={() => setAudioEditor(true)}>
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
                <input
                  type="number"
                  min={0}
                  max={5}
                  step={0.1}
                  aria-label={caption}
                  className="input h-8 px-2 font-mono text-xs"
                  value={s[key]}
                  onChange={(e) => set({ [key]: fadeValue(e.target.value) })}
                />
              </label>
            ))}
          </div>
        </div>
      </div>

      <div className="flex gap-2">
        <Button onClick={props.onLoadAudio}>
          <Icons.Upload />
          Load
        </Button>
        <Button
          variant="primary"
          className="flex-1"
          onMouseDown={props.onTest}
          onMouseUp={props.onStop}
          onMouseLeave={props.onStop}
          onTouchStart={props.onTest}
          onTouchEnd={(e) => {
            if (e.cancelable) e.preventDefault();
            props.onStop();
          }}
        >
          <Icons.Play />
          Test (Hold)
        </Button>
      </div>

      {audioEditor && (
        <div
          className="absolute inset-0 z-40 overflow-auto bg-bg-card p-5 space-y-3"
          data-part="audio-editor"
        >
          <div className="flex items-center gap-2">
            <Icons.AudioWave />
            <div className="flex-1 font-semibold text-slate-100">Audio Editor</div>
            <Button variant="ghost" size="icon" title="Close Editor" onClick={() => setAudioEditor(false)}>
              <Icons.X />
            </Button>
          </div>
          <PadAudioEditor source={pad.source} settings={pad.settings} color={pad.color} onChange={set} />
        </div>
      )}
    </div>
  );
}
