// The player's own members as its helpers (the clock, scratching, the filter, the loop region, the position
// loop, the transitions, the takeover) read and write them. Each helper takes a Pick<> of these, never the
// player itself, so no helper imports the player.
import type { LoopRegionLike, PlayerEvents, PlayerState, TransitionMode } from '../ports';
import type { DeckFilter } from './filterPair';
import type { RepeatMode } from './queueStep';
import type { RateCurve } from './rateCurve';
import type { ReverseWindow } from './reverseWindow';

/** The deck's own advance under way: the load that answers it starts at `at` on the audio clock. */
export interface Handover {
  at: number;
  /** The source it hands over from; a handover whose source is gone (a seek, a stop) is void. */
  source: AudioBufferSourceNode;
  /** The item the advance named, known once the advance has returned. */
  id?: string | null;
}

export interface PlayerParts {
  /** The whole track replaces its head as the deck's buffer. */
  adoptWhole(whole: AudioBuffer): void;
  /** The queue step used by `next`, the end of a track and the transition trigger. */
  advance(manual?: boolean): string | null;
  buffer: AudioBuffer | null;
  readonly cancelFrame: (id: number) => void;
  readonly clock: () => number;
  readonly context: () => BaseAudioContext;
  crossfadeStarted: boolean;
  /** The sounding (or braking) source's rate on the audio clock; its position follows from it. */
  curve: RateCurve | null;
  /** The deck filter's pair of biquads, made on first use; its input and output are what is wired. */
  deckFilter(): DeckFilter;
  /** Ends a brake under way: its source goes. */
  endBrake(): void;
  events: PlayerEvents;
  /** The deck filter's output onto the music bus, every other output of it removed; answers its input. */
  filterToBus(): AudioNode;
  filterValue: number;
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
  /** Starts or resumes; not immediate, the track spins up over `vinylStartTime`. */
  play(immediate?: boolean): void;
  queue: string[];
  rafId: number | undefined;
  /** Bases the position clock at `position` now, the rate going on as it was (a loop region's change). */
  rebaseClock(position: number): void;
  repeat: RepeatMode;
  readonly requestFrame: (callback: FrameRequestCallback) => number;
  /** The source's course changed (a loop region, a brake): the handover and the wrap dips follow. */
  retime(): void;
  /** The track reversed about the scratch position, for scratching backwards. */
  readonly reversed: ReverseWindow;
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
  source: AudioBufferSourceNode | undefined;
  sourceGain: GainNode | undefined;
  /** The head ran out (or a seek went past it) before the whole arrived: the deck holds its position. */
  stalled: boolean;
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
  readonly tick: () => void;
  transitionDuration: number;
  transitionMode: TransitionMode;
  volume: number;
  wakeToken: number;
  /** What needs the whole track: its tempo guess, and the reversed window's buffers, made now. */
  wholeArrived(whole: AudioBuffer): void;
  /** The whole could not be had behind a head: the head is all there is of the track. */
  wholeFailed(): void;
  /** Between the source and its gain: the level dips of a loop region's wraps (loopDips). */
  wrapGain: GainNode | undefined;
}
