// A frame budget for the level meter: while it moves it is painted at most about 30 times a second. On a
// 60 Hz display every other frame then changes nothing of it; with pads sounding and the deck still, the
// meter was what changed the page in every frame, and on a machine without a GPU each such frame repaints
// the whole window.

/** Frames closer than this to the last painted one are left out (30 a second at 60 Hz, up to 40 on slower displays). */
export const DECK_FRAME_MS = 25;
/** Readers asking within this many milliseconds are in the same frame and get the same answer. */
const SAME_FRAME_MS = 4;

export interface FrameBudget {
  /** Whether a moving drawing paints in the frame of `now` (ms). */
  due(now?: number): boolean;
}

const frameTime = () => {
  const t = typeof document === 'undefined' ? null : document.timeline?.currentTime;
  return typeof t === 'number' ? t : performance.now();
};

export function createFrameBudget(): FrameBudget {
  let painted = -Infinity;
  let asked = -Infinity;
  let answer = true;
  return {
    due(now = frameTime()) {
      if (Math.abs(now - asked) < SAME_FRAME_MS) return answer;
      asked = now;
      answer = now - painted >= DECK_FRAME_MS || now < painted;
      if (answer) painted = now;
      return answer;
    },
  };
}

/** The budget of the meter's paints on this page. */
export const deckFrames = createFrameBudget();
