import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { AudioEngine, type SfxLevel } from '../audio/engine';
import { VoiceReadout } from '../audio/voiceReadout';
import { decodeAudioSource } from '../audio/decode';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { holdPadWrites, type PadSettings, type PadSource } from '../store/pads';
import { useSettings } from '../store/settings';
import { useReadout } from '../hooks/useReadout';
import { drawMainWave, drawOverviewWave, drawPlayhead, type ZoomWindow } from '../waveform/editorDraw';
import {
  EDITOR_BUCKETS,
  handlePatch,
  handlePercent,
  overviewTime,
  pointerTime,
  regionOf,
  scrollWindow,
  zoomGrip,
  type HandleTarget,
} from './editorMath';
import { EditorMeter } from './EditorMeter';
import { reducePeaks } from '../waveform/peaks';

export const PREVIEW_KEY = 'editor-preview';

export interface PadAudioEditorProps {
  source: PadSource;
  settings: PadSettings;
  color: string;
  onChange: (patch: Partial<PadSettings>) => void;
}

interface Loaded {
  buffer: AudioBuffer;
  peaks: Float32Array;
}

type Drag =
  | { target: HandleTarget }
  | { target: 'scroll'; pressX: number; startAtPress: number }
  | { target: 'zoomLeft' | 'zoomRight' }
  | null;

const two = (n: number) => n.toFixed(2);

interface Preview {
  level: number;
  progress: number;
}

/** The last voice of the preview key, or null when the preview is silent. */
function previewOf(levels: readonly SfxLevel[]): Preview | null {
  let found: Preview | null = null;
  for (const entry of levels) if (entry.padId === PREVIEW_KEY) found = entry;
  return found && { level: found.level, progress: found.progress };
}

const samePreview = (a: Preview | null, b: Preview | null) =>
  a === b || (!!a && !!b && a.level === b.level && a.progress === b.progress);

/** The trim-and-fade editor of one pad: region and fade handles over a zoomable waveform, and a preview. */
export function PadAudioEditor({ source, settings, color, onChange }: PadAudioEditorProps) {
  const style = useSettings((s) => s.waveformStyle);
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [zoom, setZoom] = useState<ZoomWindow>({ zs: 0, ze: 10 });
  const [half, setHalf] = useState(false);
  const preview = useReadout(VoiceReadout, previewOf, samePreview);
  const drag = useRef<Drag>(null);
  const release = useRef<(() => void) | null>(null);
  // The region as the last move left it, so moves between two renders still start from the latest values.
  const latest = useRef(settings);
  const main = useRef<HTMLDivElement>(null);
  const strip = useRef<HTMLDivElement>(null);
  const mainCanvas = useRef<HTMLCanvasElement>(null);
  const stripCanvas = useRef<HTMLCanvasElement>(null);
  const headCanvas = useRef<HTMLCanvasElement>(null);

  const url = source.kind === 'user' && typeof source.dataUrl === 'string' ? source.dataUrl : '';

  useEffect(() => {
    latest.current = settings;
  }, [settings]);

  useEffect(() => {
    if (!url) return;
    let cancelled = false;
    (async () => {
      const buffer = await decodeAudioSource(url);
      if (cancelled) return;
      setLoaded({ buffer, peaks: reducePeaks(buffer.getChannelData(0), EDITOR_BUCKETS) });
      setZoom({ zs: 0, ze: buffer.duration });
    })().catch(() => undefined);
    return () => {
      cancelled = true;
    };
  }, [url]);

  // A source that cannot be loaded clears the picture at once; a new one keeps the old until it is ready.
  const audio = url ? loaded : null;

  // A drag cut short by closing the editor still writes its result.
  useEffect(() => () => release.current?.(), []);

  const D = audio?.buffer.duration ?? 0;
  const region = regionOf(settings, D);
  const { S, E, Fi, Fo } = region;
  const { zs, ze } = zoom;

  useEffect(() => {
    if (!audio || !mainCanvas.current) return;
    drawMainWave(
      mainCanvas.current,
      { peaks: audio.peaks, region: regionOf(settings, audio.buffer.duration), color, style, half },
      zoom,
    );
  }, [audio, zoom, settings, color, half, style]);

  useEffect(() => {
    if (!audio || !stripCanvas.current) return;
    drawOverviewWave(stripCanvas.current, { peaks: audio.peaks, style, half });
  }, [audio, half, style]);

  useEffect(() => {
    const canvas = headCanvas.current;
    if (!canvas) return;
    const W = canvas.clientWidth;
    const H = canvas.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(W * ratio)) {
      canvas.width = Math.round(W * ratio);
      canvas.height = Math.round(H * ratio);
    }
    const ctx = canvas.getContext('2d');
    if (!ctx) return;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, W, H);
    if (!preview || !audio) return;
    const t = S + preview.progress * (E - S);
    if (t >= zs && t <= ze) drawPlayhead(ctx, ((t - zs) / (ze - zs)) * W, H);
  }, [preview, audio, S, E, zs, ze]);

  const startDrag = (event: ReactPointerEvent, next: NonNullable<Drag>) => {
    event.preventDefault();
    event.stopPropagation();
    (event.currentTarget as Element).setPointerCapture?.(event.pointerId);
    drag.current = next;
    release.current?.();
    const hold = holdPadWrites();
    // A release that the editor does not see (the capture lost, the pointer elsewhere) still ends the hold.
    const end = () => {
      window.removeEventListener('pointerup', end, true);
      window.removeEventListener('pointercancel', end, true);
      if (release.current === end) {
        drag.current = null;
        release.current = null;
      }
      hold();
    };
    window.addEventListener('pointerup', end, true);
    window.addEventListener('pointercancel', end, true);
    release.current = end;
  };

  const endDrag = (event: ReactPointerEvent) => {
    if (!drag.current) return;
    drag.current = null;
    try {
      (event.target as Element).releasePointerCapture?.(event.pointerId);
    } catch {
      // The capture may already be gone.
    }
    release.current?.();
    release.current = null;
  };

  const onMove = (event: ReactPointerEvent) => {
    const d = drag.current;
    if (!d || !audio) return;
    if (d.target === 'start' || d.target === 'end' || d.target === 'fadeIn' || d.target === 'fadeOut') {
      const box = main.current!.getBoundingClientRect();
      const tau = pointerTime(event.clientX - box.left, box.width, zs, ze);
      const patch = handlePatch(d.target, tau, regionOf(latest.current, D));
      latest.current = { ...latest.current, ...patch };
      onChange(patch);
      return;
    }
    const box = strip.current!.getBoundingClientRect();
    const x = event.clientX - box.left;
    if (d.target === 'scroll') setZoom((w) => scrollWindow(d.pressX, x, box.width, D, d.startAtPress, w));
    else {
      const target = d.target;
      setZoom((w) => zoomGrip(target, overviewTime(x, box.width, D), D, w));
    }
  };

  const play = () => {
    if (!audio) return;
    AudioEngine.stopSfxByPadId(PREVIEW_KEY);
    AudioEngine.playSfx(audio.buffer, settings, 'one_shot', PREVIEW_KEY);
  };
  const reset = () => onChange({ startOffset: 0, fadeIn: 0, fadeOut: 0, endOffset: undefined });

  if (!audio) {
    return (
      <div className="h-48 flex items-center justify-center rounded-lg border border-border text-sm text-mute-400">
        Loading audio...
      </div>
    );
  }

  const at = (t: number) => `${handlePercent(t, zs, ze)}%`;
  const line = (target: 'start' | 'end', t: number) => (
    <div
      data-handle={target}
      className="group/h absolute inset-y-0 z-10 w-6 -ml-3 cursor-ew-resize"
      style={{ left: at(t) }}
      onPointerDown={(e) => startDrag(e, { target })}
    >
      <div className="absolute inset-y-0 left-1/2 -ml-px w-0.5 bg-white shadow-[0_0_6px_white]" />
      <div className="absolute top-1/2 left-1/2 -translate-x-1/2 -translate-y-1/2 rounded bg-white text-black opacity-0 group-hover/h:opacity-100">
        {target === 'start' ? <Icons.ChevronRight size={12} /> : <Icons.ChevronLeft size={12} />}
      </div>
    </div>
  );
  const dot = (target: 'fadeIn' | 'fadeOut', t: number) => (
    <div
      data-handle={target}
      className="group/f absolute top-0 z-20 h-8 w-8 -ml-4 cursor-ew-resize"
      style={{ left: at(t) }}
      onPointerDown={(e) => startDrag(e, { target })}
    >
      <div className="absolute top-0 left-1/2 -ml-1.5 h-3 w-3 rounded-full bg-white shadow" />
      <div className="pointer-events-none absolute top-0 left-1/2 h-[200px] border-l border-dashed border-white/60 opacity-0 group-hover/f:opacity-100" />
    </div>
  );

  const left = (zs / D) * 100;
  const width = ((ze - zs) / D) * 100;

  return (
    <div
      className="space-y-2 select-none"
      onPointerMove={onMove}
      onPointerUp={endDrag}
      onPointerCancel={endDrag}
    >
      <div className="flex justify-between text-[11px] font-mono text-mute-400">
        <span data-part="zoom-caption">{`Zoom: ${two(zs)}s - ${two(ze)}s`}</span>
        <span data-part="region-caption">{`Region: ${two(S)}s - ${two(E)}s`}</span>
      </div>

      <div
        ref={main}
        data-part="editor-main"
        className="relative min-h-[200px] h-[200px] cursor-crosshair rounded-lg bg-bg-deeper overflow-hidden"
      >
        <canvas ref={mainCanvas} className="absolute inset-0 h-full w-full" />
        {S > zs && <div className="absolute inset-y-0 left-0 bg-black/50" style={{ width: at(S) }} />}
        {E < ze && <div className="absolute inset-y-0 right-0 bg-black/50" style={{ left: at(E) }} />}
        {zs <= S && S <= ze && line('start', S)}
        {zs <= E && E <= ze && line('end', E)}
        {zs <= S + Fi && S + Fi <= ze && dot('fadeIn', S + Fi)}
        {zs <= E - Fo && E - Fo <= ze && dot('fadeOut', E - Fo)}
        <canvas ref={headCanvas} className="absolute inset-0 h-full w-full pointer-events-none z-30" />
      </div>

      <div
        ref={strip}
        data-part="editor-overview"
        className="relative h-12 rounded bg-bg-deeper overflow-hidden"
      >
        <canvas ref={stripCanvas} className="absolute inset-0 h-full w-full" />
        <div className="absolute inset-y-0 left-0 bg-black/60" style={{ width: `${left}%` }} />
        <div className="absolute inset-y-0 right-0 bg-black/60" style={{ left: `${left + width}%` }} />
        <div
          data-part="zoom-window"
          className="absolute inset-y-0 border border-primary-highlight bg-primary-highlight/10 cursor-grab"
          style={{ left: `${left}%`, width: `${width}%` }}
          onPointerDown={(e) =>
            startDrag(e, {
              target: 'scroll',
              pressX: e.clientX - strip.current!.getBoundingClientRect().left,
              startAtPress: zs,
            })
          }
        >
          <div
            data-part="zoom-left"
            className="absolute inset-y-0 -left-2.5 w-5 cursor-ew-resize"
            onPointerDown={(e) => startDrag(e, { target: 'zoomLeft' })}
          />
          <div
            data-part="zoom-right"
            className="absolute inset-y-0 -right-2.5 w-5 cursor-ew-resize"
            onPointerDown={(e) => startDrag(e, { target: 'zoomRight' })}
          />
        </div>
      </div>

      <div className="flex items-center gap-2">
        <Button variant="ghost" size="icon" title="Play Preview" onClick={play}>
          <Icons.Play />
        </Button>
        <Button
          variant="ghost"
          size="icon"
          title="Stop Preview"
          onClick={() => AudioEngine.stopSfxByPadId(PREVIEW_KEY)}
        >
          <Icons.Stop />
        </Button>
        <EditorMeter level={preview?.level ?? 0} pan={settings.pan ?? 0} />
        <div className="flex-1" />
        <Button
          size="sm"
          variant={half ? 'primary' : 'outline'}
          title="Toggle Half Waveform Mode"
          onClick={() => setHalf((h) => !h)}
        >
          {half ? 'Half Mode' : 'Mirror Mode'}
        </Button>
        <Button size="sm" variant="outline" onClick={reset}>
          Reset All Edits
        </Button>
      </div>
    </div>
  );
}
