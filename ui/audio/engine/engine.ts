// The mixer and sound-effect player: buses, voices, their levels, and the ducking of music under effects.
import { getAudioContext } from '../context';
import { Ducker } from './ducker';
import { createFallbackElement, FallbackVoice } from './fallback';
import { buildBusGraph, rampFromNow, type BusGraph } from './graph';
import { voiceSettings, type PadSettings } from './settings';
import { BufferVoice, voiceAnalyser } from './voice';
import type { MixerPort, SfxLevel } from '../ports';

export type { SfxLevel };

export interface SfxPlayState {
  /** The caller's voice key: "<bank>-<pad id>" or "editor-preview". */
  padId: string;
  /** Start, ms on the page's high-resolution clock. */
  startedAt: number;
  /** One pass of the voice in ms (at least 100). */
  duration: number;
  loop: boolean;
}

export interface EngineOptions {
  /** The context the graph and voices live on; the page's shared context by default. */
  context?: () => BaseAudioContext;
  /** Milliseconds clock for play states; `performance.now` by default. */
  clock?: () => number;
  /** Makes the media element of a fallback voice. */
  createElement?: (s: ReturnType<typeof voiceSettings>, loop: boolean) => HTMLAudioElement;
}

const FALLBACK_DURATION_MS = 10_000;

/** A running voice as the engine keeps it: what it plays, its meter and its play state. */
interface Running {
  sound: BufferVoice | FallbackVoice;
  analyser: AnalyserNode;
  state: SfxPlayState;
}

export class SoundEngine implements MixerPort {
  initialized = false;
  dryGain?: GainNode;
  reverbNode?: ConvolverNode;
  wetGain?: GainNode;
  sfxGain?: GainNode;
  sfxAnalyser?: AnalyserNode;
  musicGain?: GainNode;
  musicAnalyser?: AnalyserNode;
  masterGain?: GainNode;
  masterAnalyser?: AnalyserNode;

  private readonly voices = new Map<number, Running>();
  private readonly startListeners = new Set<() => void>();
  private nextVoiceId = 1;
  private readonly ducker: Ducker;

  private readonly context: () => BaseAudioContext;
  private readonly clock: () => number;
  private readonly createElement: NonNullable<EngineOptions['createElement']>;
  private readonly levelBytes = new Uint8Array(128);

  constructor(options: EngineOptions = {}) {
    this.context = options.context ?? getAudioContext;
    this.clock = options.clock ?? (() => performance.now());
    this.createElement = options.createElement ?? createFallbackElement;
    this.ducker = new Ducker(
      () => this.musicGain?.gain,
      () => this.context().currentTime,
      () => this.hasBufferVoices(),
    );
  }

  get duckAmount(): number {
    return this.ducker.amount;
  }
  set duckAmount(value: number) {
    this.ducker.amount = value;
  }
  get duckAttack(): number {
    return this.ducker.attack;
  }
  set duckAttack(value: number) {
    this.ducker.attack = value;
  }
  get duckRelease(): number {
    return this.ducker.release;
  }
  set duckRelease(value: number) {
    this.ducker.release = value;
  }
  get duckActive(): boolean {
    return this.ducker.active;
  }
  get duckRecoveryScheduled(): boolean {
    return this.ducker.releaseScheduled;
  }
  /** The music bus's resting level: the last music volume given, held in range. */
  get musicRestLevel(): number {
    return this.ducker.restLevel;
  }

  init(): void {
    if (this.initialized) return;
    const graph: BusGraph = buildBusGraph(this.context());
    Object.assign(this, graph);
    this.initialized = true;
  }

  playSfx(buffer: AudioBuffer, settings: Partial<PadSettings>, mode = 'one_shot', padKey: string): void {
    this.init();
    const ctx = this.context();
    const id = this.nextVoiceId++;
    const loop = mode === 'loop';
    const voice = new BufferVoice(
      ctx,
      buffer,
      settings,
      loop,
      { dry: this.dryGain!, reverb: this.reverbNode! },
      () => {
        if (this.voices.get(id)?.sound !== voice) return;
        this.voices.delete(id);
        this.ducker.scheduleRelease();
      },
    );
    this.voices.set(id, {
      sound: voice,
      analyser: voice.analyser,
      state: {
        padId: padKey,
        startedAt: this.clock(),
        duration: Math.max(voice.heard * 1000, 100),
        loop,
      },
    });
    this.ducker.trigger();
    this.announceStart();
  }

  /** Plays through a media element; `onFailed` hears why when the element cannot play, and the voice ends. */
  playDataUrl(
    source: string,
    settings: Partial<PadSettings>,
    mode = 'one_shot',
    padKey: string,
    onFailed?: (reason: string) => void,
  ): void {
    this.init();
    const ctx = this.context();
    const id = this.nextVoiceId++;
    const loop = mode === 'loop';
    const element = this.createElement(voiceSettings(settings), loop);
    const end = () => {
      if (this.voices.get(id)?.sound !== voice) return false;
      this.voices.delete(id);
      return true;
    };
    const voice = new FallbackVoice(element, end, (reason) => {
      if (end()) onFailed?.(reason);
    });
    // Nothing feeds it: a fallback voice's meter reads 0.
    this.voices.set(id, {
      sound: voice,
      analyser: voiceAnalyser(ctx),
      state: { padId: padKey, startedAt: this.clock(), duration: FALLBACK_DURATION_MS, loop },
    });
    voice.start(source);
    this.announceStart();
  }

  stopSfxByPadId(padKey: string, fade = 0.02): boolean {
    const ids = [...this.voices].filter(([, v]) => v.state.padId === padKey).map(([id]) => id);
    if (ids.length > 0) {
      const now = this.context().currentTime;
      for (const id of ids) {
        this.stopVoice(id, now, fade);
        this.voices.delete(id);
      }
    }
    this.ducker.scheduleRelease();
    return ids.length > 0;
  }

  stopAllSfx(fade = 0.05): void {
    if (this.voices.size > 0) {
      const now = this.context().currentTime;
      for (const id of this.voices.keys()) this.stopVoice(id, now, fade);
    }
    this.voices.clear();
    this.ducker.reset();
  }

  /** Whether any voice is running, fallback voices included. */
  hasVoices(): boolean {
    return this.voices.size > 0;
  }

  /** Calls `listener` whenever a voice starts; answers its removal. */
  onVoiceStart(listener: () => void): () => void {
    this.startListeners.add(listener);
    return () => this.startListeners.delete(listener);
  }

  getSfxLevels(): Record<number, SfxLevel> {
    const levels: Record<number, SfxLevel> = {};
    const now = this.clock();
    for (const [id, { analyser, state }] of this.voices) {
      analyser.getByteTimeDomainData(this.levelBytes);
      let sum = 0;
      for (const b of this.levelBytes) {
        const v = (b - 128) / 128;
        sum += v * v;
      }
      const level = Math.min(1, 3.2 * Math.sqrt(sum / this.levelBytes.length));
      const elapsed = now - state.startedAt;
      const progress = state.loop
        ? (elapsed % state.duration) / state.duration
        : Math.min(1, elapsed / state.duration);
      levels[id] = { level, progress, padId: state.padId };
    }
    return levels;
  }

  setMasterVolume(value: number): void {
    this.init();
    this.setBus(this.masterGain!, value);
  }

  /** The new resting level of the music; while effects sound the duck stays applied over it. */
  setMusicVolume(value: number): void {
    this.init();
    const v = this.setBus(this.musicGain!, value, this.ducker.active ? this.ducker.factor() : 1);
    if (v !== undefined) this.ducker.restLevel = v;
  }

  setSfxBusVolume(value: number): void {
    this.init();
    this.setBus(this.sfxGain!, value);
  }

  getMusicGainNode(): GainNode {
    this.init();
    return this.musicGain!;
  }

  musicBus(): ReturnType<MixerPort['musicBus']> {
    const gain = this.initialized ? this.musicGain : undefined;
    return gain && { gain: gain.gain, now: () => gain.context.currentTime };
  }

  getMasterAnalyser(): AnalyserNode {
    this.init();
    return this.masterAnalyser!;
  }

  getMusicAnalyser(): AnalyserNode | undefined {
    return this.musicAnalyser;
  }

  /** Silences every voice at once and ends the duck; for an engine that is no longer used. */
  dispose(): void {
    for (const { sound } of this.voices.values()) sound.dispose();
    this.voices.clear();
    this.ducker.dispose();
    this.startListeners.clear();
  }

  // Bus volumes come from 0-1 controls; anything else is held in range, a non-number ignored. The bus
  // goes to the volume times `factor` (the duck), ramped so that a knob or a mute never clicks.
  private setBus(bus: GainNode, value: number, factor = 1): number | undefined {
    if (!Number.isFinite(value)) return undefined;
    const v = Math.min(1, Math.max(0, value));
    rampFromNow(bus.gain, v * factor, this.context().currentTime);
    return v;
  }

  private stopVoice(id: number, now: number, fade: number): void {
    const running = this.voices.get(id);
    if (!running) return;
    if (running.sound instanceof FallbackVoice) running.sound.stop();
    else running.sound.stop(now, fade);
  }

  private hasBufferVoices(): boolean {
    for (const { sound } of this.voices.values()) if (sound instanceof BufferVoice) return true;
    return false;
  }

  private announceStart(): void {
    for (const listener of [...this.startListeners]) listener();
  }
}
