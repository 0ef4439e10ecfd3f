// The audio editor's drags: the four handles of the main area write settings patches, the overview's box
// and grips move the zoom window. The stores serialise at most once a frame, so a drag costs one write per frame.
import {
  useEffect,
  useRef,
  type Dispatch,
  type PointerEvent,
  type RefObject,
  type SetStateAction,
} from 'react';
import type { PadSettings } from '../store/pads';
import type { ZoomWindow } from '../waveform/editorDraw';
import {
  handlePatch,
  overviewTime,
  pointerTime,
  regionOf,
  scrollWindow,
  zoomGrip,
  type HandleTarget,
} from './editorMath';

export type Drag =
  | { target: HandleTarget }
  | { target: 'scroll'; pressX: number; startAtPress: number }
  | { target: 'zoomLeft' | 'zoomRight' };

export interface DragInputs {
  settings: PadSettings;
  /** Whether the sound is decoded; before, moves do nothing. */
  ready: boolean;
  /** Length of the decoded sound. */
  duration: number;
  zoom: ZoomWindow;
  setZoom: Dispatch<SetStateAction<ZoomWindow>>;
  onChange: (patch: Partial<PadSettings>) => void;
  /** The main area and the overview strip, whose boxes map the pointer to times. */
  main: RefObject<HTMLDivElement | null>;
  strip: RefObject<HTMLDivElement | null>;
}

export function useEditorDrag({
  settings,
  ready,
  duration: D,
  zoom,
  setZoom,
  onChange,
  main,
  strip,
}: DragInputs) {
  const drag = useRef<Drag | null>(null);
  const release = useRef<(() => void) | null>(null);
  // The region as the last move left it, so moves between two renders still start from the latest values.
  const latest = useRef(settings);

  useEffect(() => {
    latest.current = settings;
  }, [settings]);

  // A drag cut short by closing the editor still writes its result.
  useEffect(() => () => release.current?.(), []);

  const startDrag = (event: PointerEvent, next: Drag) => {
    event.preventDefault();
    event.stopPropagation();
    (event.currentTarget as Element).setPointerCapture?.(event.pointerId);
    drag.current = next;
    release.current?.();
    // A release that the editor does not see (the capture lost, the pointer elsewhere) still ends the drag.
    const end = () => {
      window.removeEventListener('pointerup', end, true);
      window.removeEventListener('pointercancel', end, true);
      if (release.current === end) {
        drag.current = null;
        release.current = null;
      }
    };
    window.addEventListener('pointerup', end, true);
    window.addEventListener('pointercancel', end, true);
    release.current = end;
  };

  const endDrag = (event: PointerEvent) => {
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

  const onMove = (event: PointerEvent) => {
    const d = drag.current;
    if (!d || !ready) return;
    if (d.target === 'start' || d.target === 'end' || d.target === 'fadeIn' || d.target === 'fadeOut') {
      const box = main.current!.getBoundingClientRect();
      const tau = pointerTime(event.clientX - box.left, box.width, zoom.zs, zoom.ze);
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

  return { startDrag, endDrag, onMove };
}
