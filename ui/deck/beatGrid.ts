// The beat grid of the zoomed waveform's window: where its beat and bar lines stand and how bars are numbered.

export interface GridWindow {
  /** Deck position at the window's centre, seconds. */
  time: number;
  /** Seconds across the window. */
  zoom: number;
  /** Window width in CSS pixels. */
  width: number;
  bpm: unknown;
  /** Time of the first beat (bar 1), seconds. */
  offset: unknown;
}

export interface GridLine {
  /** Beat time in seconds. */
  t: number;
  x: number;
  /** Every fourth beat from the origin starts a bar. */
  bar: boolean;
  /** A bar's number: 1 at the origin, 0, −1 … before it. */
  number?: number;
}

/** Beats closer than this many pixels are not drawn: a wild stored tempo must not cost a line per pixel. */
export const MIN_BEAT_SPACING_PX = 2;

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** The lines from the beat before the window to the one after it; none without a positive tempo. */
export function gridLines({ time, zoom, width, bpm, offset }: GridWindow): GridLine[] {
  if (!finite(bpm) || bpm <= 0 || !(zoom > 0) || !(width > 0) || !Number.isFinite(time)) return [];
  const beat = 60 / bpm;
  const pps = width / zoom;
  if (beat * pps < MIN_BEAT_SPACING_PX) return [];
  const origin = finite(offset) ? offset : 0;
  const cx = width / 2;
  const from = Math.floor((time - zoom / 2 - origin) / beat);
  const to = Math.ceil((time + zoom / 2 - origin) / beat);
  const lines: GridLine[] = [];
  for (let k = from; k <= to; k++) {
    const t = origin + k * beat;
    if (t < 0) continue;
    const x = cx + (t - time) * pps;
    if (k % 4 === 0) lines.push({ t, x, bar: true, number: Math.floor(k / 4) + 1 });
    else lines.push({ t, x, bar: false });
  }
  return lines;
}
