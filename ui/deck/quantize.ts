// Snapping a time to the beat grid of the deck's track, for new cues and loops.

/** What the rule reads of the deck's track: its tempo and where its first beat lies. */
export interface GridTrack {
  bpm?: unknown;
  gridOffset?: unknown;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/**
 * `time` moved to the nearest beat of `track`'s grid (halves going to the later beat, never below 0) while
 * `enabled` and the track has a tempo; otherwise unchanged. A tempo or origin that is not a finite number
 * counts as absent, so a stored text never turns a cue time into a string.
 */
export function quantizeTime(time: number, enabled: boolean, track: GridTrack | null | undefined): number {
  if (!enabled || !track || !finite(track.bpm) || track.bpm <= 0) return time;
  const beat = 60 / track.bpm;
  const origin = finite(track.gridOffset) ? track.gridOffset : 0;
  const snapped = origin + Math.floor((time - origin) / beat + 0.5) * beat;
  return Math.max(0, snapped);
}
