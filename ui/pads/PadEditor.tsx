import { useState, type ReactNode } from 'react';
import { Button } from '../components/Button';
import { ColorChannelField, SectionLabel } from '../components/ColorChannelField';
import { hexToRgb } from '../components/color';
import { Icons } from '../components/Icons';
import { Tip, Tooltip } from '../components/Tooltip';
import { classNames } from '../components/utils';
import type { MidiBinding, MidiEvent } from '../store/midi';
import type { Pad, PadMode, PadSettings } from '../store/pads';
import { colorWithChannel, keyCaption, lastMidiCaption, midiCaption, PAD_COLORS } from './editorText';
import { PadAudioEditor } from './PadAudioEditor';
import { PadSoundFields } from './PadSoundFields';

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

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="space-y-1.5">
      <SectionLabel>{label}</SectionLabel>
      {children}
    </div>
  );
}

/** Every setting of one pad; each change goes to its callback at once. */
export function PadEditor(props: PadEditorProps) {
  const { pad, position, bankIndex, onChangeSettings: set } = props;
  const [audioEditor, setAudioEditor] = useState(false);
  const rgb = hexToRgb(pad.color);

  return (
    <div className="relative p-5 space-y-4" data-part="pad-editor">
      <div className="flex items-center gap-3">
        <div className="flex-1">
          <div className="text-[10px] uppercase tracking-wide text-mute-500">{`Bank ${bankIndex + 1}`}</div>
          <div className="text-lg font-semibold text-slate-100">{`Pad ${two(position + 1)}`}</div>
        </div>
        <div className="h-10 w-10 rounded-lg" style={{ background: pad.color }} />
        {/* The page's own bubble: it goes with the editor, where the webview's title tip would linger. */}
        <Tooltip label="Close" side="bottom">
          <Button variant="ghost" size="icon" aria-label="Close" onClick={props.onClose}>
            <Icons.X />
          </Button>
        </Tooltip>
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
                <Tip label={c}>
                  <button
                    key={c}
                    type="button"
                    aria-label={c}
                    data-swatch={c}
                    data-ringed={c === pad.color ? '' : undefined}
                    className={classNames('h-5 rounded', c === pad.color && 'ring-2 ring-white')}
                    style={{ background: c }}
                    onClick={() => props.onChangeColor(c)}
                  />
                </Tip>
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
                <Tip label="Clear key">
                  <Button size="sm" variant="ghost" aria-label="Clear key" onClick={props.onClearKey}>
                    <Icons.X size={14} />
                  </Button>
                </Tip>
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
                <Tip label="Clear MIDI">
                  <Button
                    size="sm"
                    variant="ghost"
                    aria-label="Clear MIDI"
                    onClick={() => props.onClearMidi(props.midiBinding!.id)}
                  >
                    <Icons.X size={14} />
                  </Button>
                </Tip>
              )}
            </div>
            <div className="text-[10px] text-mute-500">{lastMidiCaption(props.lastMidiEvent)}</div>
          </Field>
        </div>

        <PadSoundFields
          settings={pad.settings}
          onChange={set}
          onOpenAudioEditor={() => setAudioEditor(true)}
        />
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
            <Tooltip label="Close Editor" side="bottom">
              <Button
                variant="ghost"
                size="icon"
                aria-label="Close Editor"
                onClick={() => setAudioEditor(false)}
              >
                <Icons.X />
              </Button>
            </Tooltip>
          </div>
          <PadAudioEditor source={pad.source} settings={pad.settings} color={pad.color} onChange={set} />
        </div>
      )}
    </div>
  );
}
