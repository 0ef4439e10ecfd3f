// The level of everything leaving the master bus as two segmented bars with falling peak markers, beside a
// decorative decibel scale. It moves on the page's readout clock: only while something sounds or the bars
// are still settling.
import { useEffect, useRef } from 'react';
import { createReadoutClock } from '../audio/readout';
import { drawable, redrawCanvas, type CanvasRect } from './canvas';
import { useDeck } from './liveDeck';
import {
  METER_SCALE_DB,
  METER_SEGMENTS,
  barAtRest,
  changedSegments,
  litSegments,
  peakSegment,
  rawLevels,
  restingBar,
  segmentBox,
  segmentColour,
  stepBar,
  type BarState,
} from './meter';
import { deckInk, type Ink } from './ink';
import { deckFrames } from './frameBudget';

/** What a bar shows: how many segments are lit, which one marks the peak, in which ink. */
interface Shown {
  lit: number;
  peak: number;
  ink: Ink;
}

const shownBars = new WeakMap<HTMLCanvasElement, Shown>();

function drawBar(canvas: HTMLCanvasElement, bar: BarState) {
  const W = canvas.clientWidth;
  const H = canvas.clientHeight;
  const next: Shown = { lit: litSegments(bar.level), peak: peakSegment(bar.peak), ink: deckInk() };
  const last = shownBars.get(canvas);
  let dirty: CanvasRect | null = null;
  if (last && last.ink === next.ink) {
    // Only the segments that turned on or off are painted again.
    const changed = changedSegments(last, next);
    if (changed.length === 0 && canvas.width === Math.round(W * (window.devicePixelRatio || 1))) return;
    if (changed.length > 0) {
      const top = segmentBox(changed[changed.length - 1], H).top;
      const low = segmentBox(changed[0], H);
      dirty = { x: 0, y: top - 1, w: W, h: low.top + low.height - top + 2 };
    }
  }
  const ctx = redrawCanvas(canvas, W, H, dirty, (c) => {
    for (let i = 0; i < METER_SEGMENTS; i++) {
      const { top, height } = segmentBox(i, H);
      const on = i < next.lit || i === next.peak;
      // A lit segment is the reading and must stand out; the unlit ones are the bar's faint track.
      c.fillStyle = on ? next.ink.mark(segmentColour(i, true)) : segmentColour(i, false);
      c.fillRect(0, top, W, height);
    }
  });
  if (!ctx) return;
  shownBars.set(canvas, next);
  canvas.dataset.lit = String(next.lit);
  canvas.dataset.peak = String(next.peak);
}

export function MasterLevelMeter() {
  const deck = useDeck();
  const left = useRef<HTMLCanvasElement>(null);
  const right = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const analyser = deck.masterAnalyser();
    if (!analyser) return;
    analyser.fftSize = 256;
    const bytes = new Uint8Array(256);
    let bars: [BarState, BarState] = [restingBar(), restingBar()];
    const busy = () =>
      deck.deck.isMoving() || deck.soundsElsewhere() || !barAtRest(bars[0]) || !barAtRest(bars[1]);
    const clock = createReadoutClock({
      sample: () => {
        analyser.getByteTimeDomainData(bytes);
        const [l, r] = rawLevels(bytes);
        bars = [stepBar(bars[0], l), stepBar(bars[1], r)];
        return bars;
      },
      busy,
    });
    const draw = () => {
      const [l, r] = [left.current, right.current];
      if (!l?.isConnected || !r?.isConnected || !drawable(l) || !drawable(r)) return;
      // The bars follow every frame; while more frames come they are painted on the deck's budget.
      if (busy() && !deckFrames.due()) return;
      drawBar(l, bars[0]);
      drawBar(r, bars[1]);
    };
    const stops = [clock.subscribe(draw), deck.deck.onMove(clock.wake), deck.onSoundElsewhere(clock.wake)];
    return () => stops.forEach((stop) => stop());
  }, [deck]);

  return (
    <div className="flex h-full select-none items-stretch gap-1 py-1" data-part="master-meter">
      <div className="flex items-center">
        <span className="whitespace-nowrap text-[9px] uppercase tracking-wider text-slate-500 [writing-mode:vertical-rl] rotate-180">
          Master VU
        </span>
      </div>
      {(['L', 'R'] as const).map((side) => (
        <div key={side} className="flex flex-col items-center gap-0.5">
          <span className="text-[9px] font-semibold text-slate-500">{side}</span>
          <canvas
            ref={side === 'L' ? left : right}
            className="block w-2 flex-1 rounded-sm"
            data-part={`meter-${side}`}
          />
        </div>
      ))}
      <div className="flex flex-col justify-between pt-3.5 font-mono text-[8px] leading-none text-slate-400">
        {METER_SCALE_DB.map((db) => (
          <span key={db} style={{ opacity: db === 0 ? 1 : 0.9 }}>
            {String(db)}
          </span>
        ))}
      </div>
    </div>
  );
}
