// Stand-in for the music deck: holds the effect-unit values and vinyl times that the settings store and
// the application root hand it, and the loaded track record, and plays nothing; `stop` is there for the
// pads that stop the deck.

/** The record of a track handed to the deck. */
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

export type EffectType = 'none' | 'echo' | 'echo-out' | 'reverb' | 'flanger';

export class MusicPlayer {
  vinylStartTime = 0.5;
  vinylStopTime = 0.8;
  effectType: EffectType = 'echo';
  effectEnabled = false;
  effectDepth = 0.5;
  effectBeat = 0.5;
  /** The loaded track's record, the very object `load` was given. */
  track: PlayerTrack | null = null;

  /** Loads a track (playing it at once with `autoplay`); the stand-in only keeps the record. */
  async load(track: PlayerTrack, _autoplay = false): Promise<void> {
    this.track = track;
  }

  getTrack(): PlayerTrack | null {
    return this.track;
  }

  setEffectType(type: EffectType): void {
    this.effectType = type;
  }

  setEffectEnabled(enabled: boolean): void {
    this.effectEnabled = enabled;
  }

  setEffectDepth(depth: number): void {
    this.effectDepth = Math.min(1, Math.max(0, depth));
  }

  setEffectBeat(beats: number): void {
    this.effectBeat = beats;
  }

  /** Stops playback; nothing plays yet, so there is nothing to stop. */
  stop(): void {}
}

export const musicPlayer = new MusicPlayer();
