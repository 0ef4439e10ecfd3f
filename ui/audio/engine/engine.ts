// The mixer and sound-effect player: buses, voices, their levels, and the ducking of music under effects.
import { getAudioContext } from '../synth';
import { createFallbackElement, FallbackVoice } from './fallback';
import { buildBusGraph, holdNow, rampFromNow, type BusGraph } from './graph';
import { voiceSettings, voiceTiming, type PadSettings } from './settings';

export interface SfxPlayState {
  /** The caller's voice key: "<bank>-<pad id>" or "editor-preview". */
  padId: string;
  /** Start, ms on the page's high-resolution clock. */
  startedAt: number;
  /** One pass of the voice in ms (at least 100). */
  duration: number;
  loop: boolean;
}

export interface SfxLevel {
  level: number;
  progress: number;
  padId: string | 0;
}

export interface EngineOptions {
  /** The context the graph and voices live on; the page's shared context by default. */
  context?: () => BaseAudioContext;
  /** Milliseconds clock for play states; `performance.now` by default. */
  clock?: () => number;
  /** Makes the media element of a fallback voice. */
  createElement?: (s: ReturnType<typeof voiceSettings>, loop: boolean) => HTMLAudioElement;
}

const DUCK_HOLD_MS = 200;
const VOICE_FFT_SIZE = 256;
const VOICE_SMOOTHING = 0.6;
const FALLBACK_DURATION_MS = 10_000;

function finiteOr(value: number, fallback: number): number {
  return Number.isFinite(value) ? value : fallback;
}

function clampUnit(value: number): number | undefined {
  return Number.isFinite(value) ? Math.min(1, Math.max(0, value)) : undefined;
}

export class SoundEngine {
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

  readonly sfxSources = new Map<number, AudioBufferSourceNode>();
  readonly sfxGains = new Map<number, GainNode>();
  readonly sfxAnalysers = new Map<number, AnalyserNode>();
  readonly sfxPlayStates = new Map<number, SfxPlayState>();
  private readonly fallbackVoices = new Map<number, FallbackVoice>();
  private nextVoiceId = 1;

  duckAmount = 0.3;
  duckAttack = 0.05;
  duckRelease = 0.4;
  duckActive = false;
  duckRecoveryScheduled = false;
  private duckTimer: ReturnType<typeof setTimeout> | undefined;
  private musicRestLevel = 1;

  private readonly context: () => BaseAudioContext;
  private readonly clock: () => number;
  private readonly createElement: NonNullable<EngineOptions['createElement']>;
  private readonly levelBytes = new Uint8Array(128);

  constructor(options: EngineOptions = {}) {
    this.context = options.context ?? getAudioContext;
    this.clock = options.clock ?? (() => performance.now());
    this.createElement = options.createElement ?? createFallbackElement;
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
    const now = ctx.currentTime;
    const loop = mode === 'loop';
    const s = voiceSettings(settings);
    const t = voiceTiming(buffer.duration, s, loop);

    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.playbackRate.value = s.pitch;

    const envelope = ctx.createGain();
    envelope.gain.setValueAtTime(0, now);
    envelope.gain.linearRampToValueAtTime(s.volume * t.top, now + t.rise);
    if (t.fadeOutFrom !== undefined) {
      if (t.fadeOutFrom > t.rise) envelope.gain.setValueAtTime(s.volume * t.top, now + t.fadeOutFrom);
      envelope.gain.linearRampToValueAtTime(0, now + t.heard);
    }

    const analyser = ctx.createAnalyser();
    analyser.fftSize = VOICE_FFT_SIZE;
    analyser.smoothingTimeConstant = VOICE_SMOOTHING;
    const dry = ctx.createGain();
    dry.gain.value = 1 - s.reverb * 0.5;
    const send = ctx.createGain();
    send.gain.value = s.reverb * 0.5;

    source.connect(envelope);
    envelope.connect(analyser);
    const nodes: AudioNode[] = [source, envelope, analyser, dry, send];
    if (typeof ctx.createStereoPanner === 'function') {
      const panner = ctx.createStereoPanner();
      panner.pan.value = s.pan;
      analyser.connect(panner);
      panner.connect(dry);
      panner.connect(send);
      nodes.push(panner);
    } else {
      envelope.connect(dry);
      envelope.connect(send);
    }
    dry.connect(this.dryGain!);
    send.connect(this.reverbNode!);

    source.onended = () => {
      for (const n of nodes) n.disconnect();
      if (this.sfxSources.get(id) !== source) return;
      this.removeVoice(id);
      this.scheduleDuckRelease();
    };
    if (loop) {
      source.loop = true;
      source.loopStart = t.start;
      source.loopEnd = t.start + t.length;
      source.start(now, t.start);
    } else {
      source.start(now, t.start, t.length);
    }

    this.sfxSources.set(id, source);
    this.sfxGains.set(id, envelope);
    this.sfxAnalysers.set(id, analyser);
    this.sfxPlayStates.set(id, {
      padId: padKey,
      startedAt: this.clock(),
      duration: Math.max(t.heard * 1000, 100),
      loop,
    });
    this.triggerDuck();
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
      if (this.fallbackVoices.get(id) !== voice) return false;
      this.removeVoice(id);
      return true;
    };
    const voice = new FallbackVoice(element, end, (reason) => {
      if (end()) onFailed?.(reason);
    });
    // Nothing feeds it: a fallback voice's meter reads 0.
    const analyser = ctx.createAnalyser();
    analyser.fftSize = VOICE_FFT_SIZE;
    analyser.smoothingTimeConstant = VOICE_SMOOTHING;
    this.fallbackVoices.set(id, voice);
    this.sfxAnalysers.set(id, analyser);
    this.sfxPlayStates.set(id, {
      padId: padKey,
      startedAt: this.clock(),
      duration: FALLBACK_DURATION_MS,
      loop,
    });
    voice.start(source);
  }

  stopSfxByPadId(padKey: string, fade = 0.02): boolean {
    let found = false;
    const ids = [...this.sfxPlayStates].filter(([, st]) => st.padId === padKey).map(([id]) => id);
    if (ids.length > 0) {
      const now = this.context().currentTime;
      for (const id of ids) {
        found = true;
        this.stopVoice(id, now, fade);
        this.removeVoice(id);
      }
    }
    this.scheduleDuckRelease();
    return found;
  }

  stopAllSfx(fade = 0.05): void {
    const ids = new Set([...this.sfxSources.keys(), ...this.fallbackVoices.keys()]);
    if (ids.size > 0) {
      const now = this.context().currentTime;
      for (const id of ids) this.stopVoice(id, now, fade);
    }
    this.sfxSources.clear();
    this.sfxGains.clear();
    this.sfxAnalysers.clear();
    this.sfxPlayStates.clear();
    this.fallbackVoices.clear();
    this.duckActive = false;
    this.duckRecoveryScheduled = false;
    clearTimeout(this.duckTimer);
    this.duckTimer = undefined;
    if (this.musicGain) rampFromNow(this.musicGain.gain, this.musicRestLevel, this.context().currentTime);
  }

  getSfxLevels(): Record<number, SfxLevel> {
    const levels: Record<number, SfxLevel> = {};
    const now = this.clock();
    for (const [id, analyser] of this.sfxAnalysers) {
      analyser.getByteTimeDomainData(this.levelBytes);
      let sum = 0;
      for (const b of this.levelBytes) {
        const v = (b - 128) / 128;
        sum += v * v;
      }
      const level = Math.min(1, 3.2 * Math.sqrt(sum / this.levelBytes.length));
      const state = this.sfxPlayStates.get(id);
      let progress = 0;
      if (state) {
        const elapsed = now - state.startedAt;
        progress = state.loop
          ? (elapsed % state.duration) / state.duration
          : Math.min(1, elapsed / state.duration);
      }
      levels[id] = { level, progress, padId: state ? state.padId : 0 };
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
    const v = this.setBus(this.musicGain!, value, this.duckActive ? this.duckFactor() : 1);
    if (v !== undefined) this.musicRestLevel = v;
  }

  setSfxBusVolume(value: number): void {
    this.init();
    this.setBus(this.sfxGain!, value);
  }

  getMusicGainNode(): GainNode {
    this.init();
    return this.musicGain!;
  }

  getMasterAnalyser(): AnalyserNode {
    this.init();
    return this.masterAnalyser!;
  }

  getMusicAnalyser(): AnalyserNode | undefined {
    return this.musicAnalyser;
  }

  // Bus volumes come from 0-1 controls; anything else is held in range, a non-number ignored. The bus
  // goes to the volume times `factor` (the duck), ramped so that a knob or a mute never clicks.
  private setBus(bus: GainNode, value: number, factor = 1): number | undefined {
    const v = clampUnit(value);
    if (v === undefined) return undefined;
    rampFromNow(bus.gain, v * factor, this.context().currentTime);
    return v;
  }

  private duckFactor(): number {
    return Math.min(1, Math.max(0, finiteOr(this.duckAmount, 0.3)));
  }

  private stopVoice(id: number, now: number, fade: number): void {
    const fallback = this.fallbackVoices.get(id);
    if (fallback) {
      fallback.stop();
      return;
    }
    const source = this.sfxSources.get(id);
    if (!source) return;
    const envelope = this.sfxGains.get(id);
    const f = finiteOr(fade, 0);
    try {
      if (f > 0) {
        if (envelope) {
          holdNow(envelope.gain, now);
          envelope.gain.linearRampToValueAtTime(0, now + f);
        }
        source.stop(now + f);
      } else {
        source.stop();
      }
    } catch {
      // A source that has already stopped.
    }
  }

  private removeVoice(id: number): void {
    this.sfxSources.delete(id);
    this.sfxGains.delete(id);
    this.sfxAnalysers.delete(id);
    this.sfxPlayStates.delete(id);
    this.fallbackVoices.delete(id);
  }

  private triggerDuck(): void {
    if (this.duckActive || !this.musicGain) return;
    this.duckActive = true;
    const now = this.context().currentTime;
    const attack = Math.max(0, finiteOr(this.duckAttack, 0.05));
    rampFromNow(this.musicGain.gain, this.musicRestLevel * this.duckFactor(), now, attack);
  }

  private scheduleDuckRelease(): void {
    if (!this.duckActive || this.duckRecoveryScheduled || this.sfxSources.size > 0) return;
    this.duckRecoveryScheduled = true;
    clearTimeout(this.duckTimer);
    this.duckTimer = setTimeout(() => {
      this.duckRecoveryScheduled = false;
      this.duckTimer = undefined;
      if (this.sfxSources.size === 0) this.releaseDuck();
    }, DUCK_HOLD_MS);
  }

  private releaseDuck(): void {
    if (!this.musicGain) return;
    this.duckActive = false;
    const now = this.context().currentTime;
    const release = Math.max(0, finiteOr(this.duckRelease, 0.4));
    rampFromNow(this.musicGain.gain, this.musicRestLevel, now, release);
  }
}
