// The tempo guess of a decoded track. The beat-detection library is loaded on first use and analyses in a
// worker it makes from a blob URL (a content policy must allow `worker-src blob:`).

import type { PlayerTrack } from './track';

export type TempoGuess = (buffer: AudioBuffer) => Promise<{ bpm: number }>;

export const guessTempo: TempoGuess = async (buffer) => {
  const { guess } = await import('web-audio-beat-detector');
  return guess(buffer);
};

/** A guessed tempo as the library keeps it, or null when the guess gives none. */
export function roundedTempo(answer: { bpm?: unknown } | null | undefined): number | null {
  const bpm = answer?.bpm;
  if (typeof bpm !== 'number' || !Number.isFinite(bpm) || bpm === 0) return null;
  return Math.round(bpm);
}

/**
 * Guesses a track's tempo into its record and hands it to `found` (the library). A failure is only
 * logged: the track keeps no tempo, so its next load guesses again.
 */
export async function guessTrackTempo(
  track: PlayerTrack,
  buffer: AudioBuffer,
  guess: TempoGuess,
  found: (trackId: string, bpm: number) => void,
): Promise<void> {
  try {
    const bpm = roundedTempo(await guess(buffer));
    if (bpm === null) return;
    track.bpm = bpm;
    found(track.id, bpm);
  } catch (error) {
    console.warn('BPM analysis failed:', error);
  }
}
