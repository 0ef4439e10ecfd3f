// One sound-effect voice of a decoded buffer: source, envelope, level analyser, panner and its dry and
// reverb sends, started at once and torn down when it ends or is disposed.
import { holdNow } from './graph';
import { voiceSettings, voiceTiming, type PadSettings } from './settings';

const VOICE_FFT_SIZE = 256;
const VOICE_SMOOTHING = 0.6;

/** Where a voice sounds into: the bus's dry input and the shared reverb. */
export interface VoiceOutputs {
  dry: AudioNode;
  reverb: AudioNode;
}

/** A small analyser for one voice's meter. */
export function voiceAnalyser(ctx: BaseAudioContext): AnalyserNode {
  const analyser = ctx.createAnalyser();
  analyser.fftSize = VOICE_FFT_SIZE;
  analyser.smoothingTimeConstant = VOICE_SMOOTHING;
  return analyser;
}

function finiteOr(value: number, fallback: number): number {
  return Number.isFinite(value) ? value : fallback;
}

export class BufferVoice {
  readonly analyser: AnalyserNode;
  /** One pass of the voice as it really sounds, in seconds. */
  readonly heard: number;
  readonly loop: boolean;
  private readonly source: AudioBufferSourceNode;
  private readonly envelope: GainNode;
  private readonly nodes: AudioNode[];
  private ended = false;

  /** Starts at once on `ctx`; `onEnded` runs once when the source ends by itself or after a stop. */
  constructor(
    ctx: BaseAudioContext,
    buffer: AudioBuffer,
    settings: Partial<PadSettings>,
    loop: boolean,
    out: VoiceOutputs,
    onEnded: () => void,
  ) {
    const now = ctx.currentTime;
    const s = voiceSettings(settings);
    const t = voiceTiming(buffer.duration, s, loop);
    this.heard = t.heard;
    this.loop = loop;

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

    const analyser = voiceAnalyser(ctx);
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
    dry.connect(out.dry);
    send.connect(out.reverb);

    source.onended = () => {
      this.disconnect();
      onEnded();
    };
    if (loop) {
      source.loop = true;
      source.loopStart = t.start;
      source.loopEnd = t.start + t.length;
      source.start(now, t.start);
    } else {
      source.start(now, t.start, t.length);
    }

    this.source = source;
    this.envelope = envelope;
    this.analyser = analyser;
    this.nodes = nodes;
  }

  /** Fades to silence over `fade` seconds from `now` and stops; at once when the fade is 0 or less. */
  stop(now: number, fade: number): void {
    const f = finiteOr(fade, 0);
    try {
      if (f > 0) {
        holdNow(this.envelope.gain, now);
        this.envelope.gain.linearRampToValueAtTime(0, now + f);
        this.source.stop(now + f);
      } else {
        this.source.stop();
      }
    } catch {
      // A source that has already stopped.
    }
  }

  /** Silences the voice at once and lets go of its nodes; its end is not reported. */
  dispose(): void {
    this.source.onended = null;
    this.stop(0, 0);
    this.disconnect();
  }

  private disconnect(): void {
    if (this.ended) return;
    this.ended = true;
    for (const n of this.nodes) n.disconnect();
  }
}
