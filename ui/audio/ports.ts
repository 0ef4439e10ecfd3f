// What the audio objects offer the rest of the page. A caller takes a Pick<> of one port, never its own copy
// of it; the music player implements the deck's, the sound engine the mixer's.
import type { RepeatMode } from './deck/queueStep';
import type { PlayerTrack } from './deck/track';
import type { PadSettings } from './engine/settings';

export type PlayerState = 'stopped' | 'playing' | 'paused';
export type TransitionMode = 'none' | 'fade' | 'crossfade';

export interface PlayerEvents {
  onStateChange?: (state: PlayerState) => void;
  onTimeUpdate?: (seconds: number) => void;
  onTrackChange?: (track: PlayerTrack) => void;
  onQueueAdvance?: (trackId: string, queueIndex: number, manual: boolean) => void;
  onTrackEnd?: () => void;
  /** Why a load failed, naming the file; the deck keeps what it had. */
  onError?: (message: string) => void;
  /** The item the next advance will name, whenever that changes: the receiver may decode it ahead. */
  onUpcoming?: (trackId: string) => void;
}

export interface LoopRegionLike {
  id?: string;
  name?: string;
  start: number;
  end: number;
  color?: string;
}

/** A running voice's meter reading: its level, how far it has played, and its voice key. */
export interface SfxLevel {
  level: number;
  progress: number;
  padId: string | 0;
}

/** The music bus's gain as a fade moves it. */
export interface MusicBusGain {
  readonly value: number;
  cancelScheduledValues: (time: number) => unknown;
  setValueAtTime: (value: number, time: number) => unknown;
  linearRampToValueAtTime: (value: number, time: number) => unknown;
}

export interface MixerPort {
  /** Builds the bus graph when it does not exist yet. */
  init(): void;
  setMasterVolume(value: number): void;
  /** The music's new resting level; while effects sound the duck stays applied over it. */
  setMusicVolume(value: number): void;
  setSfxBusVolume(value: number): void;
  stopAllSfx(fade?: number): void;
  /** The node the deck plays into (the graph is built first). */
  getMusicGainNode(): AudioNode | undefined;
  /** The music bus's gain and the audio clock; none before the graph exists. */
  musicBus(): { gain: MusicBusGain; now: () => number } | undefined;
  /** The level the music bus rests at: the last music volume given. */
  readonly musicRestLevel: number;
  /** How far the music is ducked under effects, and how fast it goes down and comes back. */
  duckAmount: number;
  duckAttack: number;
  duckRelease: number;
  getMasterAnalyser(): AnalyserNode;
  /** Whether any voice is running. */
  hasVoices(): boolean;
  /** `listener` is told whenever a voice starts; answers its removal. */
  onVoiceStart(listener: () => void): () => void;
  playSfx(buffer: AudioBuffer, settings: Partial<PadSettings>, mode: string, key: string): void;
  playDataUrl(
    url: string,
    settings: Partial<PadSettings>,
    mode: string,
    key: string,
    onFailed?: (reason: string) => void,
  ): void;
  /** Stops the voices of `key`; answers whether there were any. */
  stopSfxByPadId(key: string, fade?: number): boolean;
  getSfxLevels(): Record<number, SfxLevel>;
}

/** The music deck: transport, queue walk, position, scratching, loops, effects and its events. */
export interface DeckPort {
  /** The record on the deck (the same object the deck keeps; the tools write its `gridOffset`). */
  readonly track: PlayerTrack | null;
  /** Braking to a standstill after a stop or pause. */
  readonly isStopping: boolean;
  readonly isScratching: boolean;
  /** Seconds of the vinyl start and brake. */
  vinylStartTime: number;
  vinylStopTime: number;
  /** Told a track's id and its guessed tempo, for the library to keep. */
  tempoFound: (trackId: string, bpm: number) => void;
  /** Replaces the whole handler record; an empty record leaves the deck's events unheard. */
  setEventHandlers(handlers: PlayerEvents): void;
  load(track: PlayerTrack, autoplay?: boolean): Promise<void>;
  getTrack(): PlayerTrack | null;
  getBuffer(): AudioBuffer | null;
  getState(): PlayerState;
  getCurrentTime(): number;
  getDuration(): number;
  /** Whether anything of the deck can still be heard (playing, braking, scratching). */
  isSounding(): boolean;
  play(): void;
  pause(): void;
  stop(): void;
  seek(seconds: number): void;
  jumpToCue(cue: { time: number }): void;
  fadeOut(seconds?: number): void;
  setQueue(ids: readonly string[], index?: number): void;
  /** The item the deck's next advance will name (null when the queue would run out). */
  upcoming(): string | null;
  next(): void;
  prev(): void;
  setTransitionMode(mode: TransitionMode, duration?: number): void;
  getRepeat(): RepeatMode;
  setRepeat(mode: RepeatMode): void;
  getShuffle(): boolean;
  setShuffle(on: boolean): void;
  getFilter(): number;
  setFilter(value: number): void;
  setLoopRegion(region: LoopRegionLike | null): void;
  clearLoop(): void;
  setEffectEnabled(on: boolean): void;
  setEffectType(type: string): void;
  setEffectDepth(depth: number): void;
  setEffectBeat(beat: number): void;
  startScratch(): void;
  scratch(time: number, velocity?: number): void;
  stopScratch(): void;
}

/** Decodes a track into the deck's cache ahead of its load; null when it cannot be had. */
export type PreloadPort = (url: string) => Promise<AudioBuffer | null>;

/** What the deck needs of the mixer. */
export type DeckMixer = Pick<MixerPort, 'stopAllSfx' | 'getMusicGainNode'>;
