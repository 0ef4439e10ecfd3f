/** The record of a track handed to the deck; the deck writes `durationSec` and a guessed `bpm` into it. */
export interface PlayerTrack {
  id: string;
  title: string;
  artist: string;
  album: string;
  durationSec: number;
  category: string;
  bpm: number;
  key: string;
  url: string;
  source: string;
  gridOffset?: number;
}
