import { useRef, useState } from 'react';
import { useMixer } from '../hooks/useAudio';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import type { PadSettings, PadSource } from '../store/pads';
import { useSettings } from '../store/settings';
import { MainWave, OverviewWave, Playhead, PreviewMeter } from './EditorCanvases';
import { handlePercent, regionOf } from './editorMath';
import { PREVIEW_KEY } from './editorPreview';
import { useEditorAudio } from './useEditorAudio';
import { useEditorDrag } from './useEditorDrag';
import { Tip } from '../components/Tooltip';

export interface PadAudioEditorProps {
  source: PadSource;
  settings: PadSettings;
  color: string;
  onChange: (patch: Partial<PadSettings>) => void;
}

const two = (n: number) => n.toFixed(2);

/** The trim-and-fade editor of one pad: region and fade handles over a zoomable waveform, and a preview. */
export function PadAudioEditor({ source, settings, color, onChange }: PadAudioEditorProps) {
  const style = useSettings((s) => s.waveformStyle);
  const mixer = useMixer();
  const [half, setHalf] = useState(false);
  const main = useRef<HTMLDivElement>(null);
  const strip = useRef<HTMLDivElement>(null);
  const { audio, zoom, setZoom } = useEditorAudio(source);

  const D = audio?.buffer.duration ?? 0;
  const region = regionOf(settings, D);
  const { S, E, Fi, Fo } = region;
  const { zs, ze } = zoom;
  const { startDrag, endDrag, onMove } = useEditorDrag({
    settings,
    ready: audio !== null,
    duration: D,
    zoom,
    setZoom,
    onChange,
    main,
    strip,
  });

  const play = () => {
    if (!audio) return;
    mixer.stopSfxByPadId(PREVIEW_KEY);
    mixer.playSfx(audio.buffer, settings, 'one_shot', PREVIEW_KEY);
  };
  const reset = () => onChange({ startOffset: 0, fadeIn: 0, fadeOut: 0, endOffset: undefined });

  if (!audio) {
    return (
      <div className="h-48 flex items-center justify-center rounded-lg border border-border text-sm text-mute-400">
        Loading audio...
      </div>
    );
  }

  const look = { peaks: audio.peaks, style, half };
  const at = (t: number) => `${handlePercent(t, zs, ze)}%`;
  const line = (target: 'start' | 'end', t: number) => (
    <div
      data-handle={target}
      className="group/h absolute inset-y-0 z-10 w-6 -ml-3 cursor-ew-resize"
      style={{ left: at(t) }}
      onPointerDown={(e) => startDrag(e, { target })}
    >
      <div className="absolute inset-y-0 left-1/2 -ml-px w-0.5 bg-slate-50 shadow-[0_0_6px_hsl(var(--slate-50))]" />
      <div className="absolute top-1/2 left-1/2 -translate-x-1/2 -translate-y-1/2 rounded bg-slate-50 text-slate-950 opacity-0 group-hover/h:opacity-100">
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
      <div className="absolute top-0 left-1/2 -ml-1.5 h-3 w-3 rounded-full bg-slate-50 shadow" />
      <div className="pointer-events-none absolute top-0 left-1/2 h-[200px] border-l border-dashed border-slate-50/60 opacity-0 group-hover/f:opacity-100" />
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
        <MainWave look={look} region={region} color={color} zoom={zoom} />
        {zs <= S && S <= ze && line('start', S)}
        {zs <= E && E <= ze && line('end', E)}
        {zs <= S + Fi && S + Fi <= ze && dot('fadeIn', S + Fi)}
        {zs <= E - Fo && E - Fo <= ze && dot('fadeOut', E - Fo)}
        <Playhead region={region} zoom={zoom} color={color} />
      </div>

      <div
        ref={strip}
        data-part="editor-overview"
        className="relative h-12 rounded bg-bg-deeper overflow-hidden"
      >
        <OverviewWave look={look} zoom={zoom} duration={D} />
        <div
          data-part="zoom-window"
          className="absolute inset-y-0 border border-[hsl(var(--primary-highlight-text))] cursor-grab"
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
        <Tip label="Play Preview">
          <Button variant="ghost" size="icon" aria-label="Play Preview" onClick={play}>
            <Icons.Play />
          </Button>
        </Tip>
        <Tip label="Stop Preview">
          <Button
            variant="ghost"
            size="icon"
            aria-label="Stop Preview"
            onClick={() => mixer.stopSfxByPadId(PREVIEW_KEY)}
          >
            <Icons.Stop />
          </Button>
        </Tip>
        <PreviewMeter pan={settings.pan ?? 0} />
        <div className="flex-1" />
        <Tip label="Toggle Half Waveform Mode">
          <Button
            size="sm"
            variant={half ? 'primary' : 'outline'}
            aria-label="Toggle Half Waveform Mode"
            onClick={() => setHalf((h) => !h)}
          >
            {half ? 'Half Mode' : 'Mirror Mode'}
          </Button>
        </Tip>
        <Button size="sm" variant="outline" onClick={reset}>
          Reset All Edits
        </Button>
      </div>
    </div>
  );
}
