// The level of everything leaving the master bus as two segmented bars with falling peak markers, beside a
// decorative decibel scale. It moves on the page's readout clock: only while something sounds or the bars
// are still settling.
import { useEffect, useRef } from 'react';
import { createReadoutClock } from '../audio/readout';
import { drawable } from './canvas';
import { useDeck } from './liveDeck';
import {
  METER_SCALE_DB,
  METER_SEGMENTS,
  barAtRest,
  litSegments,
  peakSegment,
  rawLevels,
  restingBar,
  segmentBox,
  segmentColour,
  stepBar,
  type BarState,
} from './meter';

function drawBar(canvas: HTMLCanvasElement, bar: BarState) {
  const W = canvas.clientWidth;
  const H = canvas.clientHeight;
  const ratio = window.devicePixelRatio || 1;
  const bw = Math.round(W * ratio);
  const bh = Math.round(H * ratio);
  if (canvas.width !== bw) canvas.width = bw;
  if (canvas.height !== bh) canvas.height = bh;
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, W, H);
  const lit = litSegments(bar.level);
  const peak = peakSegment(bar.peak);
  for (let i = 0; i < METER_SEGMENTS; i++) {
    const { top, height } = segmentBox(i, H);
    ctx.fillStyle = segmentColour(i, i < lit || i === peak);
    ctx.fillRect(0, top, W, height);
  }
  canvas.dataset.lit = String(lit);
  canvas.dataset.peak = String(peak);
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
    const clock = createReadoutClock({
      sample: () => {
        analyser.getByteTimeDomainData(bytes);
        const [l, r] = rawLevels(bytes);
        bars = [stepBar(bars[0], l), stepBar(bars[1], r)];
        return bars;
      },
      busy: () =>
        deck.deck.isMoving() || deck.soundsElsewhere() || !barAtRest(bars[0]) || !barAtRest(bars[1]),
    });
    const draw = () => {
      const [l, r] = [left.current, right.current];
      if (!l?.isConnected || !r?.isConnected || !drawable(l) || !drawable(r)) return;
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
          <span key={db} style={{ opacity: db === 0 ? 0.9 : 0.55 }}>
            {String(db)}
          </span>
        ))}
      </div>
    </div>
  );
}
