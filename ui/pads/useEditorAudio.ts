// The audio editor's own decoding of its pad's source: the buffer the preview plays, its peaks, and the
// zoom window, which opens on the whole sound once it is decoded.
import { useEffect, useState, type Dispatch, type SetStateAction } from 'react';
import { decodeAudioSource } from '../audio/decode';
import type { PadSource } from '../store/pads';
import type { ZoomWindow } from '../waveform/editorDraw';
import { reducePeaks } from '../waveform/peaks';
import { EDITOR_BUCKETS } from './editorMath';

export interface EditorAudio {
  buffer: AudioBuffer;
  peaks: Float32Array;
}

/**
 * The decoded audio (null until it is ready, and at once for a source without audio; a new source keeps
 * the old picture until its own is ready) and the zoom window. A failure is silent; a result that comes
 * after the source changed or the editor closed is dropped.
 */
export function useEditorAudio(source: PadSource): {
  audio: EditorAudio | null;
  zoom: ZoomWindow;
  setZoom: Dispatch<SetStateAction<ZoomWindow>>;
} {
  const [loaded, setLoaded] = useState<EditorAudio | null>(null);
  const [zoom, setZoom] = useState<ZoomWindow>({ zs: 0, ze: 10 });
  const url = source.kind === 'user' && typeof source.dataUrl === 'string' ? source.dataUrl : '';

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

  return { audio: url ? loaded : null, zoom, setZoom };
}
