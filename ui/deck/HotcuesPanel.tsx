// Eight hot-cue slots of the current track: set, jump to and remove cues, each bound to a key.
import { useCallback, useState, type MouseEvent } from 'react';
import { Tooltip } from '../components/Tooltip';
import { useNextKey } from '../hooks/useNextKey';
import { classNames } from '../components/utils';
import { CUE_COLORS, cuesOf, useCues, type Cue } from '../store/cues';
import { useSettings } from '../store/settings';
import { useShortcuts, type KeyBinding } from '../store/shortcuts';
import { quantizeTime } from './quantize';
import { useToolDeck } from './toolPorts';
import { emptySlotTooltip, filledSlotTooltip, LEARN_TOOLTIP, slotKeyText } from './toolText';

const SLOTS = 8;

const cueAction = (cue: Cue) => `cue_${cue.id}` as const;

const keyOf = (bindings: readonly KeyBinding[], cue: Cue | undefined): string | undefined =>
  cue ? bindings.find((b) => b.action === cueAction(cue))?.key : undefined;

export function HotcuesPanel() {
  const deck = useToolDeck();
  const trackId = useCues((s) => s.currentTrackId);
  const cues = useCues((s) => cuesOf(s, s.currentTrackId));
  const bindings = useShortcuts((s) => s.bindings);
  const [learning, setLearning] = useState<number | null>(null);

  // While a slot learns, every key press goes to it first and nowhere else, so no shortcut fires; its cue
  // takes the key and learning ends. There is no cancel key: Escape is learned like any other.
  const learnKey = useCallback(
    (event: KeyboardEvent) => {
      const cues = useCues.getState();
      const cue = learning === null ? undefined : cuesOf(cues, cues.currentTrackId)[learning];
      if (!cue || cues.currentTrackId === null) return;
      useShortcuts.getState().setBinding(cueAction(cue), event.key, cue.name);
      setLearning(null);
    },
    [learning],
  );
  useNextKey(learning === null ? null : learnKey);

  const setOrRemove = (slot: number) => {
    const cues = useCues.getState();
    const id = cues.currentTrackId;
    if (id === null) return;
    const held = cuesOf(cues, id)[slot];
    if (held) {
      cues.removeCue(id, held.id);
      return;
    }
    const time = quantizeTime(deck.getCurrentTime(), useSettings.getState().quantizeEnabled, deck.getTrack());
    cues.addCue(id, { time, name: `Cue ${slot + 1}`, color: CUE_COLORS[slot] });
    const made = cuesOf(useCues.getState(), id).at(-1);
    if (made) useShortcuts.getState().setBinding(cueAction(made), String(slot + 1), made.name);
  };

  const jump = (slot: number) => {
    const cues = useCues.getState();
    const cue = cuesOf(cues, cues.currentTrackId)[slot];
    if (cue && cues.currentTrackId !== null) deck.seek(cue.time);
  };

  const onClick = (slot: number, event: MouseEvent) => {
    const filled = slot < cues.length;
    if (event.altKey) setOrRemove(slot);
    else if (event.shiftKey && filled) setLearning(slot);
    else if (filled) jump(slot);
    else setOrRemove(slot);
  };

  const onContextMenu = (slot: number, event: MouseEvent) => {
    event.preventDefault();
    const held = cues[slot];
    if (held && trackId !== null) useCues.getState().removeCue(trackId, held.id);
  };

  return (
    <div className="flex min-w-0 items-center gap-2" data-part="hotcues">
      <span className="text-[10px] font-semibold uppercase tracking-wider text-slate-400">Hotcues</span>
      <div className="flex min-w-0 gap-1.5 overflow-x-auto [scrollbar-width:none] [&::-webkit-scrollbar]:hidden">
        {Array.from({ length: SLOTS }, (_, slot) => (
          <Slot
            key={slot}
            slot={slot}
            cue={cues[slot]}
            keyText={slotKeyText(keyOf(bindings, cues[slot]))}
            learning={learning === slot}
            onClick={(e) => onClick(slot, e)}
            onContextMenu={(e) => onContextMenu(slot, e)}
          />
        ))}
      </div>
    </div>
  );
}

interface SlotProps {
  slot: number;
  cue: Cue | undefined;
  keyText: string;
  learning: boolean;
  onClick: (event: MouseEvent) => void;
  onContextMenu: (event: MouseEvent) => void;
}

function Slot({ slot, cue, keyText, learning, onClick, onContextMenu }: SlotProps) {
  const number = slot + 1;
  const tooltip = learning
    ? LEARN_TOOLTIP
    : cue
      ? filledSlotTooltip(cue.name, number)
      : emptySlotTooltip(number);
  return (
    <Tooltip label={tooltip}>
      <button
        type="button"
        aria-label={tooltip}
        data-slot={number}
        data-filled={cue ? true : undefined}
        onClick={onClick}
        onContextMenu={onContextMenu}
        style={cue ? { backgroundColor: `color-mix(in srgb, ${cue.color} 15%, transparent)` } : undefined}
        className={classNames(
          'relative flex h-10 w-10 shrink-0 items-center justify-center overflow-hidden rounded-md font-mono text-xs font-bold transition-all active:scale-95',
          cue
            ? 'border border-border text-slate-100'
            : 'border border-dashed border-border text-slate-500 hover:text-slate-300',
          learning && 'animate-pulse ring-2 ring-primary',
        )}
      >
        {cue && (
          <span
            className="absolute inset-x-0 top-0 h-[3px]"
            style={{ backgroundColor: cue.color, boxShadow: `0 0 6px ${cue.color}` }}
          />
        )}
        {learning ? 'KEY' : cue ? keyText : '+'}
      </button>
    </Tooltip>
  );
}
