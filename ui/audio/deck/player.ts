// The music deck: one track at a time from a decoded buffer, with vinyl start and brake, a transition
// into the next queue item, and the queue walk with shuffle and repeat. It knows neither the library nor
// the queue store: whoever receives its events loads what they name. Its state is here; the work on it
// lives beside it (deckLoad, deckSource, brake, takeover, transition, scratch…), each on a Pick<> of it.
import { getAudioContext } from '../context';
import { AudioEngine } from '../engine';
import { EffectsChain } from './effectsChain';
import { fadeInGain, fadeOutGain, soon } from './gainMoves';
import { disconnect } from './nodes';
import { pauseDeck } from './brake';
import {
  dropOutgoing,
  dropSource,
  dropUnfadedOutgoing,
  holdForWhole,
  makeSource,
  startSource,
} from './deckSource';
import { preloadTrackBuffer, type SharedRoad } from './preload';
import { DeckQueue } from './deckQueue';
import type { RepeatMode } from './queueStep';
import { ReverseWindow } from './reverseWindow';
import { guessTempo, type TempoGuess } from './tempo';
import { positionStep } from './positionLoop';
import { foldIntoLoop } from './vinyl';
import { positionAt, rateAt, rebaseCurve, type RateCurve } from './rateCurve';
import { armHandover } from './deckClock';
import { loadTrack } from './deckLoad';
import type { Handover, PlayerParts } from './playerParts';
import { DeckFilter } from './filterPair';
import { armLoopDips } from './loopDips';
import { DeckEffects } from './deckEffects';
import { scratchTick, scratchTo, startScratch, stopScratch } from './scratch';
import { clearLoop, setLoopRegion } from './loopRegion';
import { setFilter } from './filter';
import {
  type DeckMixer,
  type LoopRegionLike,
  type MusicPlayerOptions,
  type PlayerState,
} from './playerTypes';
import type { PlayerTrack } from './track';
import type { DeckPort } from '../ports';

export type {
  DeckMixer,
  LoopRegionLike,
  MusicPlayerOptions,
  PlayerEvents,
  PlayerState,
  TransitionMode,
} from './playerTypes';
export { TRACK_BUFFER_NOT_FOUND } from './playerTypes';

export class MusicPlayer extends DeckQueue implements DeckPort, PlayerParts {
  track: PlayerTrack | null = null;
  buffer: AudioBuffer | null = null;
  state: PlayerState = 'stopped';
  isStopping = false;
  source: AudioBufferSourceNode | undefined;
  sourceGain: GainNode | undefined;
  oldSource: AudioBufferSourceNode | undefined;
  oldGain: GainNode | undefined;
  pausedAt = 0;
  playbackRate = 1;
  volume = 0.85;
  rafId: number | undefined;
  /** The sounding (or braking) source's rate on the audio clock; its position follows from it. */
  curve: RateCurve | null = null;
  /** The deck's own advance whose load is awaited (deckClock). */
  handover: Handover | undefined;
  /** A handover whose loaded item waits for its time. */
  swapping: Handover | undefined;
  wakeToken = 0;
  /** The outgoing source plays out at full level (a handover in "none"), not fading. */
  outgoingPlaysOut = false;
  /** The audio-clock time the outgoing source's handover begins (its fade, or the next item's start). */
  outgoingFrom = 0;
  /** Between the source and its gain: the level dips of a loop region's wraps (loopDips). */
  wrapGain: GainNode | undefined;
  /** The wrap dips' schedule: its number (a new one voids the old top-ups) and how far it reaches. */
  readonly dips = { token: 0, until: 0 };
  vinylStartTime = 0.5;
  vinylStopTime = 0.8;
  loopRegion: LoopRegionLike | null = null;
  private filterPair: DeckFilter | undefined;
  filterValue = 0.5;
  isScratching = false;
  scratchWasPlaying = false;
  scratchTargetTime = 0;
  scratchCurrentTime = 0;
  lastTargetTime = 0;
  scratchVelocity = 0;
  scratchDirection: 1 | -1 = 1;
  scratchNode: AudioBufferSourceNode | undefined;
  scratchGain: GainNode | undefined;
  scratchRaf: number | undefined;
  lastScratchTick = 0;
  /**
   * The whole track's length while the deck plays from its head (the first seconds, decoded alone); the
   * head's own end is then no end of the track.
   */
  fullDuration: number | undefined;
  /** The head ran out (or a seek went past it) before the whole arrived: the deck holds its position. */
  stalled = false;
  quietFrom = 0;
  /** Called with a track's id and its guessed tempo, for the library to keep. */
  tempoFound: (trackId: string, bpm: number) => void = () => {};

  readonly context: () => BaseAudioContext;
  readonly clock: () => number;
  readonly requestFrame: (callback: FrameRequestCallback) => number;
  readonly cancelFrame: (id: number) => void;
  readonly later: (callback: () => void, ms: number) => void;
  readonly preload: (url: string) => Promise<AudioBuffer | null>;
  /** One decoding of a track, head first (`hint`: the length the library knows). */
  readonly road: (url: string, hint: number) => SharedRoad;
  readonly failure: (url: string) => string | undefined;
  readonly guess: TempoGuess;
  readonly mixer: DeckMixer;
  /** The effect unit, made on first use so that the module loads without Web Audio. */
  readonly fx: DeckEffects;
  /** The track reversed about the scratch position, for scratching backwards. */
  readonly reversed: ReverseWindow;

  loadToken = 0;
  readonly replacing = new Set<number>();
  failedInRow = 0;

  constructor(options: MusicPlayerOptions = {}) {
    super(options.random);
    this.context = options.context ?? getAudioContext;
    this.clock = options.clock ?? (() => performance.now());
    this.requestFrame = options.requestFrame ?? ((cb) => requestAnimationFrame(cb));
    this.cancelFrame = options.cancelFrame ?? ((id) => cancelAnimationFrame(id));
    this.later = options.later ?? ((cb, ms) => void setTimeout(cb, ms));
    this.preload = options.preload ?? preloadTrackBuffer;
    const preload = options.preload;
    this.road =
      options.road ??
      (preload ? (url) => ({ head: Promise.resolve(null), whole: preload(url) }) : preloadTrackBuffer.road);
    this.failure = options.failure ?? ((url) => preloadTrackBuffer.failure(url));
    this.guess = options.guess ?? guessTempo;
    this.mixer = options.mixer ?? AudioEngine;
    this.fx = new DeckEffects(() => new EffectsChain(this.context));
    this.reversed = new ReverseWindow(this.context);
  }

  /** The effect unit (made now when it does not exist yet). */
  get effects(): EffectsChain {
    return this.fx.unit();
  }

  /**
   * Loads and decodes a track, starting it with `autoplay`; the latest of overlapping loads wins. What
   * sounds goes on until the buffer is there, and a track that gives none leaves the deck as it was.
   */
  load(track: PlayerTrack, autoplay = false): Promise<void> {
    return loadTrack(this, track, autoplay);
  }

  /**
   * A new source over the buffer from `pausedAt`, starting at `at` on the audio clock, with the vinyl
   * start unless `immediate`. The state becomes "playing" (not reported here).
   */
  startAt(at: number, immediate: boolean): void {
    startSource(this, at, immediate);
  }

  makeSource(curve: RateCurve): AudioBufferSourceNode {
    return makeSource(this, curve);
  }

  /** The source's course changed (a loop region, a brake): the handover and the wrap dips follow. */
  retime(): void {
    armHandover(this);
    armLoopDips(this);
  }

  /** Starts or resumes; not immediate, the track spins up over `vinylStartTime`. */
  play(immediate = false): void {
    if (!this.buffer || !this.track) return;
    if (this.isStopping) {
      this.pausedAt = this.getCurrentTime();
      this.endBrake();
    }
    if (this.state === 'playing') return;
    // A head starts a moment ahead, so its source starts when its rate curve says: the whole's takeover is
    // placed by the position the curve gives, which then matches what is heard.
    const ctx = this.context();
    const from = this.fullDuration === undefined ? ctx.currentTime : soon(ctx);
    this.resumeAt(Math.max(from, this.quietFrom), immediate);
  }

  /** Starts from `pausedAt` at `at` on the audio clock and says so. */
  private resumeAt(at: number, immediate: boolean): void {
    this.mixer.stopAllSfx(0.05);
    this.startAt(at, immediate);
    this.events.onStateChange?.('playing');
    this.restartLoop();
    armHandover(this);
  }

  /**
   * The sounding source played out. It moves the queue on unless the deck has asked for the next item
   * already (a handover) or a load is on its way to replace it: either of those brings the next track.
   */
  sourceEnded(source: AudioBufferSourceNode): void {
    if (this.source !== source || this.state !== 'playing') return;
    // A head's end is no end of the track: the deck holds there until the whole takes over.
    if (this.fullDuration !== undefined) return holdForWhole(this);
    if (this.repeat === 'one' || this.loopRegion) return;
    const asked = this.handover?.source === source || this.replacing.size > 0;
    this.stop();
    // It played out: nothing of it is left to fall silent.
    this.quietFrom = 0;
    if (!asked) this.advance(false);
  }

  /** Pauses; not immediate, the track brakes to a standstill over `vinylStopTime`. */
  pause(immediate = false): void {
    pauseDeck(this, immediate);
  }

  /** Stops at position 0; the track stays loaded. */
  stop(): void {
    dropSource(this);
    dropOutgoing(this);
    this.handover = undefined;
    this.isStopping = false;
    this.state = 'stopped';
    this.pausedAt = 0;
    this.crossfadeStarted = false;
    this.clearEffectBuffers();
    this.events.onStateChange?.('stopped');
    this.events.onTimeUpdate?.(0);
    this.cancelLoop();
  }

  /** Moves the position (0 for a non-number, held to the track); playing, it goes on from there at once. */
  seek(seconds: number): void {
    const wasPlaying = this.state === 'playing';
    const wanted = typeof seconds === 'number' && Number.isFinite(seconds) ? seconds : 0;
    if (this.isStopping) this.endBrake();
    if (wasPlaying) dropUnfadedOutgoing(this, this.context().currentTime);
    this.pausedAt = Math.min(this.getDuration(), Math.max(0, wanted));
    this.events.onTimeUpdate?.(this.pausedAt);
    if (!wasPlaying) return;
    // The new source comes in where the old one's release begins, both a moment ahead of the clock.
    dropSource(this);
    this.state = 'paused';
    this.resumeAt(soon(this.context()), true);
  }

  jumpToCue(cue: { time: number }): void {
    this.seek(cue.time);
  }

  /** One step of the position display; nothing that must happen waits for it. */
  readonly tick = (): void => positionStep(this);

  /** Ramps the sounding track to silence; the source runs on. */
  fadeOut(seconds = 2): void {
    if (!this.sourceGain) return;
    fadeOutGain(this.sourceGain.gain, this.context().currentTime, seconds, this.volume);
  }

  fadeIn(seconds = 2): void {
    if (!this.sourceGain) return;
    fadeInGain(this.sourceGain.gain, this.context().currentTime, seconds, this.volume);
  }

  setRepeat(mode: RepeatMode): void {
    // The position where a whole-track loop has brought it: the clock is based there once it loops no more.
    const folded = this.loopsWhole() && mode !== 'one' ? this.getCurrentTime() : undefined;
    // A sounding source follows at once: without it, a track set to repeat one while playing would end
    // without advancing and leave the deck "playing" in silence.
    if (this.source && !this.loopRegion) this.source.loop = mode === 'one';
    if (folded !== undefined && this.curve)
      this.curve = rebaseCurve(this.curve, this.context().currentTime, folded);
    super.setRepeat(mode);
  }

  /** What comes next or when changed: the handover's time follows. */
  protected queueChanged(): void {
    super.queueChanged();
    armHandover(this);
  }

  /** Bases the position clock at `position` now, the rate going on as it was (a loop region's change). */
  rebaseClock(position: number): void {
    if (!this.curve) return;
    this.curve = rebaseCurve(this.curve, this.context().currentTime, position);
    this.retime();
  }

  /** The rate applied to the source now: below `playbackRate` during a vinyl start or brake. */
  get currentRate(): number {
    const curve = this.curve;
    if (!curve) return this.playbackRate;
    return rateAt(curve, Math.max(curve.t0, this.context().currentTime));
  }

  getState(): PlayerState {
    return this.state;
  }

  getTrack(): PlayerTrack | null {
    return this.track;
  }

  /** The loaded track's whole buffer; null while the deck plays from its head. */
  getBuffer(): AudioBuffer | null {
    return this.fullDuration === undefined ? this.buffer : null;
  }

  /** The track position in seconds, folded into an active loop region. */
  getCurrentTime(): number {
    const moving = this.curve && (this.state === 'playing' || this.isStopping);
    if (!moving) return foldIntoLoop(this.pausedAt, this.loopRegion);
    const position = positionAt(this.curve!, this.context().currentTime);
    // Repeat one loops the whole buffer: the position comes round with it.
    if (this.loopsWhole() && this.buffer) return position % this.buffer.duration;
    return Math.min(this.getDuration(), foldIntoLoop(position, this.loopRegion));
  }

  private loopsWhole(): boolean {
    return !!this.source?.loop && !this.loopRegion && this.buffer !== null && this.buffer.duration > 0;
  }

  getDuration(): number {
    if (this.fullDuration !== undefined) return this.fullDuration;
    if (this.buffer) return this.buffer.duration;
    const known = this.track?.durationSec;
    return typeof known === 'number' && Number.isFinite(known) ? known : 0;
  }

  setEffectType(type: string): void {
    this.fx.setType(type);
  }

  setEffectEnabled(on: boolean): void {
    this.fx.setEnabled(on);
  }

  setEffectDepth(depth: number): void {
    this.fx.setDepth(depth);
  }

  setEffectBeat(beat: number): void {
    this.fx.setBeat(beat);
  }

  clearEffectBuffers(): void {
    this.fx.clearBuffers();
  }

  /** The deck filter heard now, between the effect unit and the music bus, neutral until it is turned. */
  getFilterNode(): BiquadFilterNode {
    return this.deckFilter().node;
  }

  /** The deck filter's pair of biquads, made on first use; its input and output are what is wired. */
  deckFilter(): DeckFilter {
    this.filterPair ??= new DeckFilter(this.context());
    return this.filterPair;
  }

  /** The deck filter's output onto the music bus, every other output of it removed; answers its input. */
  filterToBus(): AudioNode {
    const filter = this.deckFilter();
    disconnect(filter.output);
    filter.output.connect(this.mixer.getMusicGainNode() ?? this.context().destination);
    return filter.input;
  }

  /** Begins a scratch at the current position; a playing deck pauses at once under it. */
  startScratch(): void {
    startScratch(this);
  }

  /** The position the pointer asks for; the deck works out the speed itself. */
  scratch(time: number, _velocity?: number): void {
    scratchTo(this, time);
  }

  /** Ends the scratch; a deck that was playing resumes at once from the scratch position. */
  stopScratch(): void {
    stopScratch(this);
  }

  readonly scratchFrame = (): void => scratchTick(this);

  /** Loops between the region's times (repaired when unusable); none clears the loop. */
  setLoopRegion(region: LoopRegionLike | null): void {
    setLoopRegion(this, region);
  }

  clearLoop(): void {
    clearLoop(this);
  }

  /** The filter knob, 0 (low-pass) through 0.5 (neutral) to 1 (high-pass). */
  setFilter(value: number): void {
    setFilter(this, value);
  }

  getFilter(): number {
    return this.filterValue;
  }

  /** Whether the deck makes sound now: playing, braking, scratching or fading an outgoing track. */
  isSounding(): boolean {
    return this.state === 'playing' || this.isStopping || this.isScratching || this.oldSource !== undefined;
  }

  /** Ends a brake under way: its source goes. */
  endBrake(): void {
    this.isStopping = false;
    dropSource(this);
    if (this.state !== 'playing') this.cancelLoop();
  }

  cancelLoop(): void {
    if (this.rafId !== undefined) this.cancelFrame(this.rafId);
    this.rafId = undefined;
  }

  restartLoop(): void {
    this.cancelLoop();
    this.rafId = this.requestFrame(this.tick);
  }
}
