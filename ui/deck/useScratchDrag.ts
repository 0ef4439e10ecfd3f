// While a press on a waveform is held, pointer moves anywhere in the window scratch the deck to the time
// the waveform reads under them, at most every DRAG_INTERVAL_MS; the release ends the scratch.
import { useEffect, useLayoutEffect, useRef, type MutableRefObject } from 'react';
import type { DeckView } from './ports';

/** Scratch updates are sent at most this often while dragging, milliseconds. */
export const DRAG_INTERVAL_MS = 10;

export interface ScratchDrag {
  dragging: boolean;
  /** Pointer x and clock of the last update sent, and the time it sent. */
  x: number;
  at: number;
  time: number;
}

/** `timeFor` answers the deck time for a pointer x, or null when there is nothing to scratch. */
export function useScratchDrag<D extends ScratchDrag>(
  drag: MutableRefObject<D>,
  deck: Pick<DeckView, 'scratch' | 'stopScratch'>,
  timeFor: (clientX: number, d: D) => number | null,
): void {
  const latest = useRef(timeFor);
  useLayoutEffect(() => {
    latest.current = timeFor;
  });
  useEffect(() => {
    const move = (e: globalThis.MouseEvent) => {
      const d = drag.current;
      if (!d.dragging) return;
      const time = latest.current(e.clientX, d);
      if (time === null) return;
      const now = performance.now();
      if (now - d.at < DRAG_INTERVAL_MS) return;
      Object.assign(d, { x: e.clientX, at: now, time });
      deck.scratch(time);
    };
    const up = () => {
      if (!drag.current.dragging) return;
      drag.current.dragging = false;
      deck.stopScratch();
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', up);
    return () => {
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
    };
  }, [drag, deck]);
}
