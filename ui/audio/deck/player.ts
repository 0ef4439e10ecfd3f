// The music deck: one track at a time from a decoded buffer, with vinyl start and brake, a transition
// into the next queue item, and the queue walk with shuffle and repeat. It knows neither the library nor
// the queue store: whoever receives its events loads what they name.
import { getAudioContext } from '../context';
import { AudioEngine } from '../engine';
import { EffectsChain } from './effectsChain';
import { fadeInGain, fadeOutGain, brakeGain } from './gainMoves';
import { disconnect, silence } from './nodes';
import { preloadTrackBuffer } from './preload';
import { DeckQueue } from './deckQueue';
import type { RepeatMode } from './queueStep';
import { reverseAudioBuffer, reversedCopy } from './reverse';
import { guessTempo, guessTrackTempo, type TempoGuess } from './tempo';
import { positionStep } from './positionLoop';
import { foldIntoLoop } from './vinyl';
import { DeckEffects } from './deckEffects';
import { scratchTick, scratchTo, startScratch, stopScratch, swapScratchNode } from './scratch';
import { clearLoop, setLoopRegion } from './loopRegion';
import { setFilter } from './filter';
import {
  TRACK_BUFFER_NOT_FOUND,
  type DeckMixer,
  type LoopRegionLike,
  type MusicPlayerOptions,
  type PlayerState,
} from './playerTypes';
import type { PlayerTrack } from './track';

export type {
  DeckMixer,
  LoopRegionLike,
  MusicPlayerOptions,
  PlayerEvents,
  PlayerState,
  TransitionMode,
} from './playerTypes';
export { TRACK_BUFFER_NOT_FOUND } from './playerTypes';

const OLD_SOURCE_GRACE = 0.05;

export class MusicPlayer extends DeckQueue {
  track: PlayerTrack | null = null;
  buffer: AudioBuffer | null = null;
  reversedBuffer: AudioBuffer | null = null;
  state: PlayerState = 'stopped';
  isStopping = false;
  source: AudioBufferSourceNode | undefined;
  sourceGain: GainNode | undefined;
  oldSource: AudioBufferSourceNode | undefined;
  oldGain: GainNode | undefined;
  startedAt = 0;
  pausedAt = 0;
  playbackRate = 1;
  currentRate = 1;
  volume = 0.85;
  rafId: number | undefined;
  lastTickTime = 0;
  vinylStartTime = 0.5;
  vinylStopTime = 0.8;
  loopRegion: LoopRegionLike | null = null;
  filterNode: BiquadFilterNode | undefined;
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
  /** Called with a track's id and its guessed tempo, for the library to keep. */
  tempoFound: (trackId: string, bpm: number) => void = () => {};

  readonly context: () => BaseAudioContext;
  readonly clock: () => number;
  readonly requestFrame: (callback: FrameRequestCallback) => number;
  readonly cancelFrame: (id: number) => void;
  readonly later: (callback: () => void, ms: number) => void;
  readonly preload: (url: string) => Promise<AudioBuffer | null>;
  readonly guess: TempoGuess;
  readonly mixer: DeckMixer;
  /** The effect unit, made on first use so that the module loads without Web Audio. */
  readonly fx: DeckEffects;

  private loadToken = 0;
  private reversing: Promise<AudioBuffer | null> | undefined;

  constructor(options: MusicPlayerOptions = {}) {
    super(options.random);
    this.context = options.context ?? getAudioContext;
    this.clock = options.clock ?? (() => performance.now());
    this.requestFrame = options.requestFrame ?? ((cb) => requestAnimationFrame(cb));
    this.cancelFrame = options.cancelFrame ?? ((id) => cancelAnimationFrame(id));
    this.later = options.later ?? ((cb, ms) => void setTimeout(cb, ms));
    this.preload = options.preload ?? preloadTrackBuffer;
    this.guess = options.guess ?? guessTempo;
    this.mixer = options.mixer ?? AudioEngine;
    this.fx = new DeckEffects(() => new EffectsChain(this.context));
  }

  /** The effect unit (made now when it does not exist yet). */
  get effects(): EffectsChain {
    return this.fx.unit();
  }

  /** Loads and decodes a track, starting it with `autoplay`; the latest of overlapping loads wins. */
  async load(track: PlayerTrack, autoplay = false): Promise<void> {
    const token = ++this.loadToken;
    const fading = autoplay && this.state === 'playing' && this.transitionMode !== 'none' && this.sourceGain;
    if (!fading) this.stop();
    const buffer = track.url ? await this.preload(track.url) : null;
    if (token !== this.loadToken) return;
    if (buffer) {
      track.durationSec = buffer.duration;
      if (!track.bpm) void guessTrackTempo(track, buffer, this.guess, this.tempoFound);
    }
    this.track = track;
    this.buffer = buffer;
    this.reversedBuffer = null;
    this.reversing = undefined;
    this.pausedAt = 0;
    this.crossfadeStarted = false;
    if (typeof track.bpm === 'number' && track.bpm !== 0) this.fx.setBpm(track.bpm);
    this.events.onTrackChange?.(track);
    if (!buffer) {
      this.events.onError?.(TRACK_BUFFER_NOT_FOUND);
      return;
    }
    // The outgoing track is whatever sounds now: a seek or pause during the decoding changed it.
    if (fading && this.state === 'playing' && this.source && this.sourceGain) this.crossInto();
    else if (autoplay) {
      if (fading) this.stop();
      this.play();
    }
  }

  /** Fades the sounding track out over the transition and starts the loaded one under it. */
  private crossInto(): void {
    if (this.rafId !== undefined) this.cancelFrame(this.rafId);
    this.rafId = undefined;
    const source = this.source!;
    const gain = this.sourceGain!;
    source.onended = null;
    fadeOutGain(gain.gain, this.context().currentTime, this.transitionDuration, this.volume);
    this.oldSource = source;
    this.oldGain = gain;
    this.later(
      () => {
        silence(source);
        disconnect(gain);
        if (this.oldSource === source) {
          this.oldSource = undefined;
          this.oldGain = undefined;
        }
      },
      (this.transitionDuration + OLD_SOURCE_GRACE) * 1000,
    );
    this.source = undefined;
    this.sourceGain = undefined;
    this.state = 'stopped';
    this.pausedAt = 0;
    this.play();
    this.fadeIn(this.transitionDuration);
  }

  /** Starts or resumes; not immediate, the track spins up over `vinylStartTime`. */
  play(immediate = false): void {
    if (!this.buffer || !this.track) return;
    if (this.isStopping) this.endBrake();
    if (this.state === 'playing') return;
    this.mixer.stopAllSfx(0.05);
    const ctx = this.context();
    const spinUp = immediate ? 0 : this.vinylStartTime;
    const source = ctx.createBufferSource();
    source.buffer = this.buffer;
    this.currentRate = spinUp > 0 ? 0 : this.playbackRate;
    source.playbackRate.value = this.currentRate;
    this.lastTickTime = this.clock();
    if (this.loopRegion) {
      source.loop = true;
      source.loopStart = this.loopRegion.start;
      source.loopEnd = this.loopRegion.end;
    } else source.loop = this.repeat === 'one';

    const gain = ctx.createGain();
    gain.gain.value = this.volume;
    const filter = this.getFilterNode();
    disconnect(filter);
    filter.connect(this.mixer.getMusicGainNode() ?? ctx.destination);
    const effects = this.effects;
    source.connect(gain);
    gain.connect(effects.getInputNode());
    disconnect(effects.getOutputNode());
    effects.getOutputNode().connect(filter);

    source.start(ctx.currentTime, this.pausedAt);
    this.source = source;
    this.sourceGain = gain;
    this.startedAt = ctx.currentTime;
    this.state = 'playing';
    this.events.onStateChange?.('playing');
    this.restartLoop();
    source.onended = () => {
      if (this.source !== source) return;
      if (this.state === 'playing' && this.repeat !== 'one' && !this.loopRegion) {
        this.stop();
        this.advance(false);
      }
    };
  }

  /** Pauses; not immediate, the track brakes to a standstill over `vinylStopTime`. */
  pause(immediate = false): void {
    if (this.state !== 'playing') return;
    this.pausedAt = this.getCurrentTime();
    this.state = 'paused';
    this.events.onStateChange?.('paused');
    this.clearEffectBuffers();
    const brake = immediate ? 0 : this.vinylStopTime;
    if (brake > 0 && this.source && this.sourceGain) {
      this.lastTickTime = this.clock();
      this.isStopping = true;
      brakeGain(this.sourceGain.gain, this.context().currentTime, brake);
      if (this.rafId === undefined) this.rafId = this.requestFrame(this.tick);
      return;
    }
    this.dropSource();
    this.isStopping = false;
    this.cancelLoop();
    this.events.onTimeUpdate?.(this.pausedAt);
  }

  /** Stops at position 0; the track stays loaded. */
  stop(): void {
    this.dropSource();
    silence(this.oldSource);
    disconnect(this.oldGain);
    this.oldSource = undefined;
    this.oldGain = undefined;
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
    this.pausedAt = Math.min(this.getDuration(), Math.max(0, wanted));
    this.events.onTimeUpdate?.(this.pausedAt);
    if (!wasPlaying) return;
    this.dropSource();
    this.state = 'paused';
    this.play(true);
  }

  jumpToCue(cue: { time: number }): void {
    this.seek(cue.time);
  }

  /** One step of the position loop: the vinyl ramps, the transition trigger and the position report. */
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
    super.setRepeat(mode);
    // A sounding source follows at once: without it, a track set to repeat one while playing would end
    // without advancing and leave the deck "playing" in silence.
    if (this.source && !this.loopRegion) this.source.loop = mode === 'one';
  }

  getState(): PlayerState {
    return this.state;
  }

  getTrack(): PlayerTrack | null {
    return this.track;
  }

  getBuffer(): AudioBuffer | null {
    return this.buffer;
  }

  /** The track position in seconds, folded into an active loop region. */
  getCurrentTime(): number {
    const full = this.state === 'playing' && this.currentRate === this.playbackRate;
    const position = full
      ? this.pausedAt + (this.context().currentTime - this.startedAt) * this.playbackRate
      : this.pausedAt;
    return foldIntoLoop(position, this.loopRegion);
  }

  getDuration(): number {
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

  reverseAudioBuffer(buffer: AudioBuffer): AudioBuffer {
    return reverseAudioBuffer(this.context(), buffer);
  }

  /**
   * The loaded track reversed, made on first need off the page's thread; null without a track. A copy
   * that finishes after another track was loaded is dropped.
   */
  ensureReversedBuffer(): Promise<AudioBuffer | null> {
    const buffer = this.buffer;
    if (!buffer) return Promise.resolve(null);
    if (this.reversedBuffer) return Promise.resolve(this.reversedBuffer);
    this.reversing ??= reversedCopy(this.context(), buffer).then((copy) => {
      if (this.buffer !== buffer) return null;
      this.reversedBuffer = copy;
      return copy;
    });
    return this.reversing;
  }

  /** The deck filter between the effect unit and the music bus, neutral until it is turned. */
  getFilterNode(): BiquadFilterNode {
    if (!this.filterNode) {
      this.filterNode = this.context().createBiquadFilter();
      this.filterNode.type = 'allpass';
    }
    return this.filterNode;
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

  private dropSource(): void {
    silence(this.source);
    disconnect(this.sourceGain);
    this.source = undefined;
    this.sourceGain = undefined;
  }

  /** Ends a brake under way: its source goes. */
  endBrake(): void {
    this.isStopping = false;
    this.dropSource();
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
