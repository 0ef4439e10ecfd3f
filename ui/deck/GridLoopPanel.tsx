// The beat grid's first beat, the quantise switch and a beat-length auto loop of the current track.
import { useEffect, useState } from 'react';
import { Icons } from '../components/Icons';
import { Tooltip } from '../components/Tooltip';
import { classNames } from '../components/utils';
import { loopsOf, useCues, type LoopRegion } from '../store/cues';
import { useLibrary } from '../store/library';
import { useSettings } from '../store/settings';
import { quantizeTime } from './quantize';
import { trackTempo, useToolDeck, type ToolDeck } from './toolPorts';
import {
  AUTO_LOOP_COLOR,
  MAX_LOOP_BARS,
  MIN_LOOP_BARS,
  autoLoopName,
  barsFromName,
  loopLabel,
  stepLoopLength,
} from './toolText';

const SECONDS_PER_BAR_AT_1_BPM = 4 * 60;

const isAutoLoop = (loop: LoopRegion) => typeof loop?.name === 'string' && loop.name.startsWith('Auto ');

const caption = 'text-[10px] font-semibold uppercase tracking-wider text-slate-400';
const button =
  'flex h-8 items-center justify-center rounded-md border border-border bg-bg-card px-2 font-mono text-xs font-bold text-slate-200 transition-all hover:border-primary active:scale-95';

function toDeck(deck: ToolDeck, loop: LoopRegion | undefined) {
  if (!loop) deck.clearLoop();
  else
    deck.setLoopRegion({ id: loop.id, start: loop.start, end: loop.end, name: loop.name, color: loop.color });
}

export function GridLoopPanel() {
  const deck = useToolDeck();
  const trackId = useCues((s) => s.currentTrackId);
  const active = useCues((s) => loopsOf(s, s.currentTrackId).find(isAutoLoop));
  const quantize = useSettings((s) => s.quantizeEnabled);
  const [chosen, setChosen] = useState(4);
  const shown = (active && barsFromName(active.name)) ?? chosen;

  // The deck follows the active auto loop: at mount, and whenever it becomes another record or none.
  useEffect(() => toDeck(deck, active), [deck, active]);

  const setFirstBeat = () => {
    if (trackId === null) return;
    const t = deck.getCurrentTime();
    useLibrary.getState().updateTrack(trackId, { gridOffset: t });
    const track = deck.getTrack();
    if (track) track.gridOffset = t;
  };

  const makeLoop = (length: number) => {
    if (trackId === null) return;
    const tempo = trackTempo(deck.getTrack());
    if (tempo <= 0) return;
    const bars = Math.min(MAX_LOOP_BARS, Math.max(MIN_LOOP_BARS, length));
    const seconds = (bars * SECONDS_PER_BAR_AT_1_BPM) / tempo;
    const start = active
      ? active.start
      : quantizeTime(deck.getCurrentTime(), useSettings.getState().quantizeEnabled, deck.getTrack());
    if (!Number.isFinite(start)) return;
    const cues = useCues.getState();
    if (active) cues.removeLoop(trackId, active.id);
    const loop = { start, end: start + seconds, name: autoLoopName(bars), color: AUTO_LOOP_COLOR };
    cues.addLoop(trackId, loop);
    deck.setLoopRegion({ ...loop, id: active?.id ?? `auto-loop-${trackId}` });
    setChosen(bars);
  };

  const removeLoop = () => {
    if (active && trackId !== null) useCues.getState().removeLoop(trackId, active.id);
    deck.clearLoop();
  };

  const step = (by: -1 | 1) => {
    const next = stepLoopLength(shown, by);
    if (active) makeLoop(next);
    else setChosen(next);
  };

  return (
    <div className="flex items-center gap-3" data-part="grid-loop">
      <div className="flex flex-col items-center gap-1">
        <span className={caption}>Grid</span>
        <Tooltip label="Set First Beat (Grid Offset) at playhead">
          <button type="button" className={button} onClick={setFirstBeat}>
            SET 1.1
          </button>
        </Tooltip>
      </div>
      <div className="flex flex-col items-center gap-1">
        <span className={caption}>Snap</span>
        <Tooltip label="Quantize loops to beat grid">
          <button
            type="button"
            aria-pressed={quantize}
            className={classNames(button, 'w-8', quantize && 'border-primary bg-primary/20 text-primary')}
            onClick={() => useSettings.getState().set('quantizeEnabled', !quantize)}
          >
            Q
          </button>
        </Tooltip>
      </div>
      <div className="flex flex-col items-center gap-1">
        <span className={caption}>Loop</span>
        <div className="flex items-center gap-1">
          <Tooltip label="Shorter loop">
            <button
              type="button"
              aria-label="Shorter loop"
              className={classNames(button, 'px-1')}
              onClick={() => step(-1)}
            >
              <Icons.ChevronLeft size={14} />
            </button>
          </Tooltip>
          <Tooltip label={active ? 'Deactivate loop' : 'Activate loop'}>
            <button
              type="button"
              aria-label={active ? 'Deactivate loop' : 'Activate loop'}
              aria-pressed={active !== undefined}
              className={classNames(
                button,
                'min-w-[44px]',
                active && 'border-cyan-400 bg-cyan-400/20 text-cyan-300',
              )}
              onClick={() => (active ? removeLoop() : makeLoop(shown))}
            >
              {loopLabel(shown)}
            </button>
          </Tooltip>
          <Tooltip label="Longer loop">
            <button
              type="button"
              aria-label="Longer loop"
              className={classNames(button, 'px-1')}
              onClick={() => step(1)}
            >
              <Icons.ChevronRight size={14} />
            </button>
          </Tooltip>
        </div>
      </div>
    </div>
  );
}
