// The deck's effect unit: on/off switch, type, beat length and depth, all kept in the settings.
import { useEffect } from 'react';
import { Knob } from '../components/Knob';
import { ListBox } from '../components/ListBox';
import { Tooltip } from '../components/Tooltip';
import { classNames } from '../components/utils';
import { useSettings } from '../store/settings';
import { useToolDeck } from './toolPorts';
import { beatAtPosition, beatKnobPosition, beatLabel, EFFECT_BEATS } from './toolText';

const EFFECT_OPTIONS = [
  { value: 'echo', label: 'ECHO' },
  { value: 'echo-out', label: 'ECHO OUT' },
  { value: 'reverb', label: 'REVERB' },
  { value: 'flanger', label: 'FLANGER' },
] as const;

type EffectChoice = (typeof EFFECT_OPTIONS)[number]['value'];

const caption = 'text-[10px] font-semibold uppercase tracking-wider text-slate-400';
const readout = 'font-mono text-[10px] text-slate-300';
const noText = () => null;

export function EffectUnitPanel() {
  const deck = useToolDeck();
  const on = useSettings((s) => s.effectOn);
  const type = useSettings((s) => s.effectType);
  const depth = useSettings((s) => s.effectDepth);
  const beat = useSettings((s) => s.effectBeat);
  const set = useSettings((s) => s.set);

  useEffect(() => deck.setEffectEnabled(on), [deck, on]);
  useEffect(() => deck.setEffectType(type), [deck, type]);
  useEffect(() => deck.setEffectDepth(depth), [deck, depth]);
  useEffect(() => deck.setEffectBeat(beat), [deck, beat]);

  const shownType = EFFECT_OPTIONS.find((o) => o.value === type)?.value ?? EFFECT_OPTIONS[0].value;

  return (
    <div className="flex items-center gap-3" data-part="effect-unit">
      <button
        type="button"
        role="switch"
        aria-checked={on}
        aria-label="Effect"
        onClick={() => set('effectOn', !on)}
        className={classNames(
          'relative h-5 w-9 shrink-0 rounded-full border border-border transition-all',
          on ? 'bg-primary shadow-glow' : 'bg-bg-elevated',
        )}
      >
        <span
          className={classNames(
            'absolute top-0.5 h-3.5 w-3.5 rounded-full bg-white transition-all',
            on ? 'left-[18px]' : 'left-0.5',
          )}
        />
      </button>
      <ListBox
        label="Effect type"
        value={shownType}
        options={EFFECT_OPTIONS}
        onChange={(type: EffectChoice) => {
          set('effectType', type);
          set('effectOn', false);
        }}
        className="h-8 rounded-md border border-border bg-bg-card px-1.5 font-mono text-xs font-bold text-slate-200"
        listClassName="font-mono text-xs font-bold"
      />
      <div className="flex flex-col items-center gap-1" data-part="effect-beat">
        <span className={caption}>Beat</span>
        <Tooltip label="Effect Beat/Rate">
          <Knob
            value={beatKnobPosition(beat)}
            min={0}
            max={1}
            step={1 / (EFFECT_BEATS.length - 1)}
            size={30}
            format={noText}
            onChange={(v) => set('effectBeat', beatAtPosition(v))}
          />
        </Tooltip>
        <span className={readout} data-part="effect-beat-value">
          {beatLabel(beat)}
        </span>
      </div>
      <div className="flex flex-col items-center gap-1" data-part="effect-depth">
        <span className={caption}>Depth</span>
        <Tooltip label="Effect Depth (Dry/Wet)">
          <Knob
            value={depth}
            min={0}
            max={1}
            step={0.01}
            size={30}
            format={noText}
            onChange={(v) => set('effectDepth', v)}
            onDoubleClick={() => set('effectDepth', 0.5)}
          />
        </Tooltip>
        <span className={readout} data-part="effect-depth-value">
          {Math.round(depth * 100)}%
        </span>
      </div>
    </div>
  );
}
