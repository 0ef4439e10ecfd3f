// The player's own members as its helpers (the clock, scratching, the filter, the loop region, the position
// loop, the transitions, the takeover) read and write them. Each helper takes a Pick<> of these, never the
// player itself, so no helper imports the player.
import type { LoopRegionLike, PlayerEvents, PlayerState, TransitionMode } from '../ports';
import type { DeckEffects } from './deckEffects';
import type { EffectsChain } from './effectsChain';
import type { DeckFilter } from './filterPair';
import type { SharedRoad } from './preload';
import type { RepeatMode } from './queueStep';
import type { RateCurve } from './rateCurve';
import type { ReverseWindow } from './reverseWindow';
import type { TempoGuess } from './tempo';
import type { PlayerTrack } from './track';

/** The deck's own advance under way: the load that answers it starts at `at` on the audio clock. */
export interface Handover {
  at: number;
  /** The source it hands over from; a handover whose source is gone (a seek, a stop) is void. */
  source: AudioBufferSourceNode;
  /** The item the advance named, known once the advance has returned. */
  id?: string | null;
}

export interface PlayerParts {
  /** The queue step used by `next`, the end of a track and the transition trigger. */
  advance(manual?: boolean): string | null;
  buffer: AudioBuffer | null;
  /** Empties the effect unit's delay and reverb tails (a pause, a stop). */
  clearEffectBuffers(): void;
  /** Stops the position display's frames. */
  cancelLoop(): void;
  readonly cancelFrame: (id: number) => void;
  readonly clock: () => number;
  readonly context: () => BaseAudioContext;
  crossfadeStarted: boolean;
  /** The sounding (or braking) source's rate on the audio clock; its position follows from it. */
  curve: RateCurve | null;
  /** The deck filter's pair of biquads, made on first use; its input and output are what is wired. */
  deckFilter(): DeckFilter;
  /** The wrap dips' schedule: its number (a new one voids the old top-ups) and how far it reaches. */
  readonly dips: { token: number; until: number };
  /** The effect unit (made now when it does not exist yet). */
  readonly effects: EffectsChain;
  /** Ends a brake under way: its source goes. */
  endBrake(): void;
  events: PlayerEvents;
  /** Loads in a row that failed after the deck's own advance; bounded so a queue of bad files ends. */
  failedInRow: number;
  /** Why a track's file gave no buffer, when the decoding knows. */
  readonly failure: (url: string) => string | undefined;
  /** The deck filter's output onto the music bus, every other output of it removed; answers its input. */
  filterToBus(): AudioNode;
  filterValue: number;
  /** The track's full length while the deck plays from its head; undefined once it has the whole. */
  fullDuration: number | undefined;
  /** The effect unit. */
  readonly fx: DeckEffects;
  /** Guesses a track's tempo from its samples. */
  readonly guess: TempoGuess;
  /** The track position in seconds, folded into an active loop region. */
  getCurrentTime(): number;
  getDuration(): number;
  /** The deck's own advance whose load is awaited (deckClock). */
  handover: Handover | undefined;
  isScratching: boolean;
  isStopping: boolean;
  lastScratchTick: number;
  lastTargetTime: number;
  readonly later: (callback: () => void, ms: number) => void;
  loopRegion: LoopRegionLike | null;
  /** The latest load's number: an older load that finishes later is dropped. */
  loadToken: number;
  /**
   * A source over the loaded buffer, its rate on `curve`, looping as the loop region or repeat one says;
   * not started. Its end reaches the deck while it is the sounding one.
   */
  makeSource(curve: RateCurve): AudioBufferSourceNode;
  oldGain: GainNode | undefined;
  oldSource: AudioBufferSourceNode | undefined;
  /** The audio-clock time the outgoing source's handover begins (its fade, or the next item's start). */
  outgoingFrom: number;
  /** The outgoing source plays out at full level (a handover in "none"), not fading. */
  outgoingPlaysOut: boolean;
  /** Pauses; not immediate, the track brakes to a standstill over `vinylStopTime`. */
  pause(immediate?: boolean): void;
  pausedAt: number;
  playbackRate: number;
  /** Starts or resumes; not immediate, the track spins up over `vinylStartTime`. */
  play(immediate?: boolean): void;
  queue: string[];
  queueIndex: number;
  rafId: number | undefined;
  /** Bases the position clock at `position` now, the rate going on as it was (a loop region's change). */
  rebaseClock(position: number): void;
  /** Autoplay loads awaiting their buffer: the end of the track they replace does not advance the queue. */
  readonly replacing: Set<number>;
  repeat: RepeatMode;
  /** Starts the position display's frames afresh. */
  restartLoop(): void;
  readonly requestFrame: (callback: FrameRequestCallback) => number;
  /** The source's course changed (a loop region, a brake): the handover and the wrap dips follow. */
  retime(): void;
  /** The track reversed about the scratch position, for scratching backwards. */
  readonly reversed: ReverseWindow;
  /** One decoding of a track, head first (`hint`: the length the library knows). */
  readonly road: (url: string, hint: number) => SharedRoad;
  scratchCurrentTime: number;
  scratchDirection: 1 | -1;
  readonly scratchFrame: () => void;
  scratchGain: GainNode | undefined;
  scratchNode: AudioBufferSourceNode | undefined;
  scratchRaf: number | undefined;
  scratchTargetTime: number;
  scratchVelocity: number;
  scratchWasPlaying: boolean;
  /** Moves the position (0 for a non-number, held to the track); playing, it goes on from there at once. */
  seek(seconds: number): void;
  /**
   * The sounding source played out. It moves the queue on unless the deck has asked for the next item
   * already (a handover) or a load is on its way to replace it: either of those brings the next track.
   */
  sourceEnded(source: AudioBufferSourceNode): void;
  source: AudioBufferSourceNode | undefined;
  sourceGain: GainNode | undefined;
  /**
   * When a dropped source has fallen silent on the audio clock: a start waits for it, so a track that
   * replaces another is never heard over it.
   */
  quietFrom: number;
  /** The head ran out (or a seek went past it) before the whole arrived: the deck holds its position. */
  stalled: boolean;
  /** Stops at position 0; the track stays loaded. */
  stop(): void;
  /** Called with a track's id and its guessed tempo, for the library to keep. */
  tempoFound: (trackId: string, bpm: number) => void;
  /**
   * A new source over the buffer from `pausedAt`, starting at `at` on the audio clock: with the vinyl
   * start unless `immediate`, its level coming in over a few milliseconds. The state becomes "playing"
   * (not reported here).
   */
  startAt(at: number, immediate: boolean): void;
  state: PlayerState;
  /** A handover whose loaded item waits for its time. */
  swapping: Handover | undefined;
  /** One step of the position display; nothing that must happen waits for it. */
  track: PlayerTrack | null;
  readonly tick: () => void;
  transitionDuration: number;
  transitionMode: TransitionMode;
  vinylStartTime: number;
  vinylStopTime: number;
  volume: number;
  wakeToken: number;
  /** Between the source and its gain: the level dips of a loop region's wraps (loopDips). */
  wrapGain: GainNode | undefined;
}
