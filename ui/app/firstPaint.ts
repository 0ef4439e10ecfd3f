// Start-up work that the first frame need not wait for, run once that frame is on the screen.

/** What the deferral watches of the page. */
export interface PaintClock {
  hidden(): boolean;
  /** Calls `run` once the first contentful paint is recorded, at once when it already is. */
  onPaint(run: () => void): void;
  after(ms: number, run: () => void): void;
}

const FIRST = 'first-contentful-paint';

export function pagePaintClock(win: Window & typeof globalThis = window): PaintClock {
  return {
    hidden: () => win.document.visibilityState === 'hidden',
    onPaint(run) {
      if (win.performance.getEntriesByName(FIRST).length > 0) return run();
      if (typeof win.PerformanceObserver !== 'function') return;
      const observer = new win.PerformanceObserver((list) => {
        if (!list.getEntriesByName(FIRST).length) return;
        observer.disconnect();
        run();
      });
      try {
        observer.observe({ type: 'paint' });
      } catch {
        // No paint timing here: the time limit stands in.
      }
    },
    after: (ms, run) => void win.setTimeout(run, ms),
  };
}

/**
 * Runs `work` once, after the first paint: at once in a hidden window, which paints nothing, and at the
 * latest after `latest` ms, so work that sound needs is never left waiting for a frame.
 */
export function afterFirstPaint(work: () => void, clock: PaintClock = pagePaintClock(), latest = 1500): void {
  let done = false;
  const run = () => {
    if (done) return;
    done = true;
    work();
  };
  if (clock.hidden()) return run();
  clock.onPaint(run);
  clock.after(latest, run);
}
