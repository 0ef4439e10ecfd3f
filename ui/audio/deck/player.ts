// The music deck: one track at a time from a decoded buffer, with vinyl start and brake, a transition
// into the next queue item, and the queue walk with shuffle and repeat. It knows neither the library nor
// the queue store: whoever receives its events loads what they name.
import { getAudioContext } from '../context';
import { AudioEngine } from '../engine';
import { EffectsChain } from './effectsChain';
import { fadeInGain, fadeOutGain, brakeGain, declickIn, DECLICK, soon } from './gainMoves';
import { disconnect, release } from './nodes';
import { preloadTrackBuffer, type SharedRoad } from './preload';
import { takeOverWhenWhole } from './takeover';
import { DeckQueue } from './deckQueue';
import type { RepeatMode } from './queueStep';
import { ReverseWindow } from './reverseWindow';
import { guessTempo, guessTrackTempo, type TempoGuess } from './tempo';
import { positionStep } from './positionLoop';
import { foldIntoLoop } from './vinyl';
import { applyCurve, positionAt, rampCurve, rateAt, rebaseCurve, type RateCurve } from './rateCurve';
import { armHandover, takeHandover } from './deckClock';
import type { Handover, PlayerParts } from './playerParts';
import { crossInto, cutInto } from './transition';
import { loadFailureText } from './loadFailure';
import { DeckFilter } from './filterPair';
import { DIP, DIPS_AHEAD, scheduleDips } from './loopDips';
import { DeckEffects } from './deckEffects';
import { scratchTick, scratchTo, startScratch, stopScratch, swapScratchNode } from './scratch';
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

// A standstill holds its last sample as a level: the braking source stops this long after, once its gain
// has fallen away, should the page's timer be late.
const BRAKE_TAIL = 0.25;
// How long before its handover time the deck swaps to the next item, scheduling its start: room for a
// late page timer, short enough that the outgoing track stays what is shown until it has nearly ended.
const SWAP_AHEAD = 0.2;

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
  private dipToken = 0;
  private dipsUntil = 0;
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

  private loadToken = 0;
  // Autoplay loads awaiting their buffer: the end of the track they replace does not advance the queue.
  private replacing = new Set<number>();
  // Loads in a row that failed after the deck's own advance; bounded so a queue of bad files ends.
  private failedInRow = 0;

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
  async load(track: PlayerTrack, autoplay = false): Promise<void> {
    const token = ++this.loadToken;
    const handover = this.handover;
    if (autoplay) this.replacing.add(token);
    const road = track.url ? this.road(track.url, Number(track.durationSec) || 0) : null;
    let head: Awaited<SharedRoad['head']> = null;
    let buffer: AudioBuffer | null;
    try {
      // The head when there is one, so the deck sounds before the whole file is in.
      head = road ? await road.head : null;
      buffer = head ? head.buffer : road ? await road.whole : null;
    } finally {
      this.replacing.delete(token);
    }
    if (token !== this.loadToken) return;
    let own = autoplay ? takeHandover(this, handover, track.id) : null;
    if (!buffer) {
      this.loadFailed(track, own);
      return;
    }
    if (own) {
      own = await this.untilHandover(own, token);
      if (token !== this.loadToken) return;
    }
    this.failedInRow = 0;
    track.durationSec = head ? head.duration : buffer.duration;
    const sounding = this.state === 'playing' && this.source !== undefined && this.sourceGain !== undefined;
    const fading = autoplay && sounding && this.transitionMode !== 'none';
    const at = Math.max(this.context().currentTime, own?.at ?? 0);
    if (!fading && !(own && sounding)) this.stop();
    this.track = track;
    this.buffer = buffer;
    this.reversed.forget();
    this.fullDuration = head ? head.duration : undefined;
    this.stalled = false;
    if (head && road) takeOverWhenWhole(this, head.buffer, road.whole);
    else this.wholeArrived(buffer);
    this.pausedAt = 0;
    this.crossfadeStarted = false;
    if (typeof track.bpm === 'number' && track.bpm !== 0) this.fx.setBpm(track.bpm);
    // Answering the deck's own advance, the new track is announced when it is heard.
    const wait = own && sounding ? at - this.context().currentTime : 0;
    if (wait > 0) this.later(() => this.track === track && this.events.onTrackChange?.(track), wait * 1000);
    else this.events.onTrackChange?.(track);
    if (fading && this.state === 'playing' && this.source) this.handOver(() => crossInto(this, at));
    else if (own && this.state === 'playing' && this.source) this.handOver(() => cutInto(this, at));
    else if (autoplay) {
      if (this.state === 'playing') this.stop();
      this.play();
    }
  }

  /**
   * Waits, its end still not advancing the queue, until just before the handover's time: until then the
   * outgoing track is the deck's. The handover is void when that track no longer sounds.
   */
  private async untilHandover(own: Handover, token: number): Promise<Handover | null> {
    const wait = own.at - SWAP_AHEAD - this.context().currentTime;
    if (wait > 0) {
      this.replacing.add(token);
      this.swapping = own;
      try {
        await new Promise<void>((resolve) => this.later(resolve, wait * 1000));
      } finally {
        this.replacing.delete(token);
        if (this.swapping === own) this.swapping = undefined;
      }
    }
    return this.source === own.source && this.state === 'playing' ? own : null;
  }

  /**
   * Says why `track` gave no buffer. The queue moves on past it as at a track's end when it answered the
   * deck's own advance (`own`, whose time the next item keeps) or nothing plays; a sounding track is kept.
   */
  private loadFailed(track: PlayerTrack, own: Handover | null): void {
    this.events.onError?.(loadFailureText(track, track.url ? this.failure(track.url) : undefined));
    const current = this.queue[this.queueIndex] === track.id;
    if (!current || this.failedInRow >= this.queue.length) return;
    if (!own && this.state === 'playing') return;
    this.failedInRow++;
    if (!own) {
      this.advance(false);
      return;
    }
    const next: Handover = { at: own.at, source: own.source };
    this.handover = next;
    next.id = this.advance(false);
    if (next.id === null && this.handover === next) this.handover = undefined;
  }

  private handOver(move: () => void): void {
    this.cancelLoop();
    move();
    this.events.onStateChange?.('playing');
    this.restartLoop();
    armHandover(this);
  }

  /**
   * A new source over the buffer from `pausedAt`, starting at `at` on the audio clock: with the vinyl
   * start unless `immediate`, its level coming in over a few milliseconds. The state becomes "playing"
   * (not reported here).
   */
  startAt(at: number, immediate: boolean): void {
    const ctx = this.context();
    const spinUp = immediate ? 0 : this.vinylStartTime;
    const full = this.playbackRate;
    if (this.fullDuration !== undefined && this.buffer && this.pausedAt >= this.buffer.duration) {
      // Past the head: nothing to play until the whole takes over from here.
      this.holdForWhole();
      return;
    }
    this.curve = rampCurve(at, this.pausedAt, spinUp > 0 ? 0 : full, full, spinUp);
    const source = this.makeSource(this.curve);

    const gain = ctx.createGain();
    declickIn(gain.gain, at, this.volume);
    const wrap = ctx.createGain();
    const filter = this.filterToBus();
    const effects = this.effects;
    source.connect(wrap);
    wrap.connect(gain);
    gain.connect(effects.getInputNode());
    disconnect(effects.getOutputNode());
    effects.getOutputNode().connect(filter);

    source.start(at, this.pausedAt);
    this.source = source;
    this.sourceGain = gain;
    this.wrapGain = wrap;
    this.state = 'playing';
    this.armLoopDips();
  }

  /**
   * A source over the loaded buffer, its rate on `curve`, looping as the loop region or repeat one says;
   * not started. Its end reaches the deck while it is the sounding one.
   */
  makeSource(curve: RateCurve): AudioBufferSourceNode {
    const source = this.context().createBufferSource();
    source.buffer = this.buffer;
    applyCurve(source.playbackRate, curve);
    if (this.loopRegion) {
      source.loop = true;
      source.loopStart = this.loopRegion.start;
      source.loopEnd = this.loopRegion.end;
      // A head does not repeat: the whole track takes over before its end.
    } else source.loop = this.repeat === 'one' && this.fullDuration === undefined;
    source.onended = () => this.sourceEnded(source);
    return source;
  }

  /** The deck holds its position, still "playing", until the whole track takes over from there. */
  holdForWhole(): void {
    const reached = Math.min(this.getCurrentTime(), this.buffer?.duration ?? 0);
    const held = Math.max(this.pausedAt, reached);
    this.dropSource();
    this.pausedAt = held;
    this.state = 'playing';
    this.stalled = true;
  }

  /** The whole track replaces its head as the deck's buffer. */
  adoptWhole(whole: AudioBuffer): void {
    this.buffer = whole;
    this.fullDuration = undefined;
    this.reversed.forget();
    if (this.track) this.track.durationSec = whole.duration;
  }

  /** The whole could not be had behind a head: the head is all there is of the track. */
  wholeFailed(): void {
    const track = this.track;
    if (this.buffer && track) track.durationSec = this.buffer.duration;
    this.fullDuration = undefined;
    if (track) this.events.onError?.(loadFailureText(track, this.failure(track.url)));
    if (!this.stalled) {
      this.retime();
      return;
    }
    this.stop();
    this.advance(false);
  }

  /** What needs the whole track: its tempo guess, and the reversed window's buffers, made now. */
  wholeArrived(whole: AudioBuffer): void {
    const track = this.track;
    if (track && !track.bpm) void guessTrackTempo(track, whole, this.guess, this.tempoFound);
    this.reversed.prepare(whole);
  }

  /** Schedules the level dips of the loop region's wraps from now on (none without a region). */
  armLoopDips(): void {
    const token = ++this.dipToken;
    const wrap = this.wrapGain;
    if (!wrap || !this.curve) return;
    const now = this.context().currentTime;
    wrap.gain.cancelScheduledValues(now);
    wrap.gain.setValueAtTime(1, now);
    this.dipsUntil = now - DIP;
    if (this.loopRegion) this.topUpDips(token);
  }

  private topUpDips(token: number): void {
    const curve = this.curve;
    const region = this.loopRegion;
    if (token !== this.dipToken || !this.wrapGain || !curve || !region) return;
    const until = this.context().currentTime + DIPS_AHEAD;
    scheduleDips(this.wrapGain.gain, curve, region, this.dipsUntil, until);
    this.dipsUntil = until;
    this.later(() => this.topUpDips(token), (DIPS_AHEAD / 2) * 1000);
  }

  /** The source's course changed (a loop region, a brake): the handover and the wrap dips follow. */
  retime(): void {
    armHandover(this);
    this.armLoopDips();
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
    this.resumeAt(this.fullDuration === undefined ? ctx.currentTime : soon(ctx), immediate);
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
  private sourceEnded(source: AudioBufferSourceNode): void {
    if (this.source !== source || this.state !== 'playing') return;
    // A head's end is no end of the track: the deck holds there until the whole takes over.
    if (this.fullDuration !== undefined) return this.holdForWhole();
    if (this.repeat === 'one' || this.loopRegion) return;
    const asked = this.handover?.source === source || this.replacing.size > 0;
    this.stop();
    if (!asked) this.advance(false);
  }

  /** Pauses; not immediate, the track brakes to a standstill over `vinylStopTime`. */
  pause(immediate = false): void {
    if (this.state !== 'playing') return;
    const now = this.context().currentTime;
    this.pausedAt = this.getCurrentTime();
    this.state = 'paused';
    this.events.onStateChange?.('paused');
    this.clearEffectBuffers();
    this.dropUnfadedOutgoing(now);
    const curve = this.curve;
    const rate = curve && now >= curve.t0 ? rateAt(curve, now) : 0;
    const stopIn = immediate ? 0 : (this.vinylStopTime * rate) / this.playbackRate;
    if (stopIn > 0 && this.source && this.sourceGain) {
      this.isStopping = true;
      this.startBrake(now, rate, stopIn);
      return;
    }
    this.dropSource();
    this.isStopping = false;
    this.cancelLoop();
    this.events.onTimeUpdate?.(this.pausedAt);
  }

  /** The brake as rate automation from `rate` to a standstill `stopIn` from now; a timer marks its end. */
  private startBrake(now: number, rate: number, stopIn: number): void {
    const source = this.source!;
    this.curve = rampCurve(now, this.pausedAt, rate, 0, stopIn);
    applyCurve(source.playbackRate, this.curve);
    this.armLoopDips();
    brakeGain(this.sourceGain!.gain, now, stopIn);
    try {
      source.stop(now + stopIn + BRAKE_TAIL);
    } catch {
      // Never started.
    }
    if (this.rafId === undefined) this.rafId = this.requestFrame(this.tick);
    this.later(() => {
      if (!this.isStopping || this.source !== source) return;
      this.pausedAt = this.getCurrentTime();
      this.endBrake();
      this.events.onTimeUpdate?.(this.pausedAt);
    }, stopIn * 1000);
  }

  /** Stops at position 0; the track stays loaded. */
  stop(): void {
    this.dropSource();
    this.dropOutgoing();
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
    if (wasPlaying) this.dropUnfadedOutgoing(this.context().currentTime);
    this.pausedAt = Math.min(this.getDuration(), Math.max(0, wanted));
    this.events.onTimeUpdate?.(this.pausedAt);
    if (!wasPlaying) return;
    // The new source comes in where the old one's release begins, both a moment ahead of the clock.
    this.dropSource();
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

  swapScratchNode(direction: 1 | -1): void {
    swapScratchNode(this, direction);
  }

  scratchTick(): void {
    scratchTick(this);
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

  /** The sounding source goes, its level falling away over a few milliseconds. */
  private dropSource(): void {
    if (this.source) release(this.source, this.sourceGain, this.context().currentTime, DECLICK, this.later);
    this.source = undefined;
    this.sourceGain = undefined;
    this.wrapGain = undefined;
    this.curve = null;
    this.stalled = false;
    this.wakeToken++;
    this.dipToken++;
  }

  private dropOutgoing(): void {
    if (this.oldSource)
      release(this.oldSource, this.oldGain, this.context().currentTime, DECLICK, this.later);
    this.oldSource = undefined;
    this.oldGain = undefined;
    this.outgoingPlaysOut = false;
  }

  /** An outgoing track still at full level (its handover yet to come, or playing out) goes with a pause or seek. */
  private dropUnfadedOutgoing(now: number): void {
    if (this.oldSource && (this.outgoingPlaysOut || now < this.outgoingFrom)) this.dropOutgoing();
  }

  /** Ends a brake under way: its source goes. */
  endBrake(): void {
    this.isStopping = false;
    this.dropSource();
    if (this.state !== 'playing') this.cancelLoop();
  }

  private cancelLoop(): void {
    if (this.rafId !== undefined) this.cancelFrame(this.rafId);
    this.rafId = undefined;
  }

  private restartLoop(): void {
    this.cancelLoop();
    this.rafId = this.requestFrame(this.tick);
  }
}
