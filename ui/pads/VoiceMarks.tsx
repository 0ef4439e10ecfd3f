// The parts of a sounding cell that move with the sound. Each reads the voices itself, so a frame redraws
// them and not the whole cell, and each changes the page only when what it shows changes: the meter when a
// segment turns on or off, the play line and the progress bar when they reach another device pixel.
import { useEffect, useMemo, useRef, useState, type CSSProperties, type RefObject } from 'react';
import { useThemeStamp } from '../hooks/useThemeStamp';
import { padInk } from '../waveform/surfaceInk';
import { useVoiceLit, useVoiceProgress } from './voices';

const segmentColour = (i: number) => (i <= 10 ? '#22c55e' : i <= 13 ? '#f59e0b' : '#ef4444');

/** The ink of the marks at the foot of the sounding surface, read again only when the theme changes. */
function useFootInk() {
  const theme = useThemeStamp();
  return useMemo(() => padInk('sounding', true), [theme]); // eslint-disable-line react-hooks/exhaustive-deps
}

/** Device pixels across the box `ref` lies in (its offset parent), followed as it resizes. */
function useParentPixels(ref: RefObject<HTMLElement | null>): number {
  const [pixels, setPixels] = useState(0);
  useEffect(() => {
    const parent = ref.current?.parentElement;
    if (!parent) return;
    const measure = () => setPixels(Math.round(parent.clientWidth * (window.devicePixelRatio || 1)));
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(parent);
    return () => observer.disconnect();
  }, [ref]);
  return pixels;
}

export function Meter({ voice }: { voice: string }) {
  const lit = useVoiceLit(voice);
  const ink = useFootInk();
  return (
    <div className="flex items-end gap-[2px] h-3" data-part="pad-meter" data-lit={lit}>
      {Array.from({ length: 14 }, (_, k) => {
        const i = k + 1;
        const on = i <= lit;
        const hex = segmentColour(i);
        const style: CSSProperties = on
          ? { background: ink.mark(hex), boxShadow: `0 0 4px ${hex}88`, height: `${30 + (70 * i) / 14}%` }
          : { background: 'rgba(31, 45, 69, 0.6)', opacity: 0.4, height: `${30 + (70 * i) / 14}%` };
        return <div key={i} className="flex-1 rounded-[1px]" style={style} />;
      })}
    </div>
  );
}

export function PlayLine({ voice }: { voice: string }) {
  const ref = useRef<HTMLDivElement>(null);
  const progress = useVoiceProgress(voice, useParentPixels(ref));
  return (
    <div
      ref={ref}
      className="absolute top-0 bottom-0 w-px bg-slate-50/80"
      style={{ left: `${progress * 100}%` }}
      data-part="play-line"
    />
  );
}

export function ProgressBar({ voice }: { voice: string }) {
  const ref = useRef<HTMLDivElement>(null);
  const progress = useVoiceProgress(voice, useParentPixels(ref));
  const ink = useFootInk();
  return (
    <div
      ref={ref}
      className="absolute bottom-0 left-0 h-[2px]"
      data-part="pad-progress"
      style={{ width: `${progress * 100}%`, background: ink.mark('#22c55e') }}
    />
  );
}
