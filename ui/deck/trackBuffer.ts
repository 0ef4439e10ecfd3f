// Finding the decoded audio of a track for its waveforms: the deck's own buffer when the deck holds it,
// else the deck's preload of its url.
import type { DecodedAudio } from '../waveform/trackPeaks';
import type { DeckPorts } from './ports';

/** The decoded audio of track `trackId` (its library record `track`), or null when it has none. */
export async function loadWaveformBuffer(
  trackId: string,
  track: { url?: unknown } | null | undefined,
  { deck, preload }: Pick<DeckPorts, 'deck' | 'preload'>,
): Promise<DecodedAudio | null> {
  if (deck.getTrack()?.id === trackId) {
    const buffer = deck.getBuffer();
    if (buffer) return buffer;
  }
  if (!track || typeof track.url !== 'string' || track.url === '') return null;
  return preload(track.url);
}
