// The deck's beat-synchronised effect unit: echo, echo out, flanger and reverb behind one dry/wet depth,
// timed from the loaded track's tempo. Every change glides on the audio clock.
import { getAudioContext } from '../context';
import {
  beatSeconds,
  DEFAULT_EFFECT_STATE,
  mixTargets,
  parameterTargets,
  type EffectState,
} from './effectMath';
import { approach, disconnect } from './nodes';

const ECHO_MAX_DELAY = 4;
const FLANGER_MAX_DELAY = 0.05;
const MIX_TC = 0.05;
const TIME_TC = 0.01;
const REVERB_SECONDS = 2.5;
const REVERB_DECAY = 0.1;

function gain(ctx: BaseAudioContext, value: number): GainNode {
  const node = ctx.createGain();
  node.gain.value = value;
  return node;
}

export class EffectsChain {
  readonly state: EffectState = { ...DEFAULT_EFFECT_STATE };

  readonly inputNode: GainNode;
  readonly outputNode: GainNode;
  readonly dryNode: GainNode;
  readonly wetNode: GainNode;
  readonly effectReturnNode: GainNode;

  echoDelay!: DelayNode;
  echoFilter!: BiquadFilterNode;
  echoFeedback!: GainNode;
  flangerDelay!: DelayNode;
  flangerFeedback!: GainNode;
  flangerLfo!: OscillatorNode;
  flangerLfoGain!: GainNode;
  convolver!: ConvolverNode;

  private readonly ctx: BaseAudioContext;

  constructor(context: () => BaseAudioContext = getAudioContext) {
    this.ctx = context();
    const ctx = this.ctx;
    this.inputNode = gain(ctx, 1);
    this.outputNode = gain(ctx, 1);
    this.dryNode = gain(ctx, 1);
    this.wetNode = gain(ctx, 0);
    this.effectReturnNode = gain(ctx, 1);
    this.inputNode.connect(this.dryNode);
    this.dryNode.connect(this.outputNode);
    this.effectReturnNode.connect(this.outputNode);
    this.setupEffects();
    // The type is already "none": nothing is routed and no parameter applied until settings arrive.
    this.setEffectType('none');
  }

  get activeEffect(): string {
    return this.state.activeEffect;
  }
  get isEnabled(): boolean {
    return this.state.isEnabled;
  }
  get bpm(): number {
    return this.state.bpm;
  }
  get depth(): number {
    return this.state.depth;
  }
  get beat(): number {
    return this.state.beat;
  }

  getInputNode(): GainNode {
    return this.inputNode;
  }

  getOutputNode(): GainNode {
    return this.outputNode;
  }

  setEffectType(type: string): void {
    if (type === this.state.activeEffect) return;
    this.state.activeEffect = type;
    this.updateRouting();
  }

  setEnabled(on: boolean): void {
    if (!on && this.state.isEnabled) this.clearBuffers();
    this.state.isEnabled = on;
    this.updateMix();
  }

  setDepth(depth: number): void {
    this.state.depth = Math.min(1, Math.max(0, depth));
    this.updateMix();
  }

  setBeat(beat: number): void {
    this.state.beat = beat;
    this.updateParameters();
  }

  setBpm(bpm: number): void {
    if (!(bpm > 0) || bpm === this.state.bpm) return;
    this.state.bpm = bpm;
    this.updateParameters();
  }

  /** Empties the echo and flanger delay lines; a reverb tail rings on. */
  clearBuffers(): void {
    const ctx = this.ctx;
    for (const node of [this.echoDelay, this.echoFilter, this.echoFeedback]) disconnect(node);
    this.echoDelay = ctx.createDelay(ECHO_MAX_DELAY);
    this.wireEchoLoop();
    for (const node of [this.flangerDelay, this.flangerLfoGain, this.flangerFeedback]) disconnect(node);
    this.flangerDelay = ctx.createDelay(FLANGER_MAX_DELAY);
    this.flangerLfoGain.connect(this.flangerDelay.delayTime);
    this.wireFlangerLoop();
    this.updateRouting();
  }

  private setupEffects(): void {
    const ctx = this.ctx;
    this.echoDelay = ctx.createDelay(ECHO_MAX_DELAY);
    this.echoFilter = ctx.createBiquadFilter();
    this.echoFilter.type = 'lowpass';
    this.echoFilter.frequency.value = 4000;
    this.echoFeedback = ctx.createGain();
    this.wireEchoLoop();

    this.flangerDelay = ctx.createDelay(FLANGER_MAX_DELAY);
    this.flangerFeedback = ctx.createGain();
    this.flangerLfo = ctx.createOscillator();
    this.flangerLfo.type = 'sine';
    this.flangerLfoGain = ctx.createGain();
    this.flangerLfo.connect(this.flangerLfoGain);
    this.flangerLfoGain.connect(this.flangerDelay.delayTime);
    this.wireFlangerLoop();
    this.flangerLfo.start();

    this.convolver = ctx.createConvolver();
    this.generateReverbImpulse(REVERB_SECONDS, REVERB_DECAY);
  }

  private wireEchoLoop(): void {
    this.echoDelay.connect(this.echoFilter);
    this.echoFilter.connect(this.echoFeedback);
    this.echoFeedback.connect(this.echoDelay);
  }

  private wireFlangerLoop(): void {
    this.flangerDelay.connect(this.flangerFeedback);
    this.flangerFeedback.connect(this.flangerDelay);
  }

  /** Noise fading from full level to nothing over `seconds`, the same in both channels. */
  generateReverbImpulse(seconds: number, decay: number): void {
    const rate = this.ctx.sampleRate;
    const n = Math.floor(rate * seconds);
    const impulse = this.ctx.createBuffer(2, n, rate);
    const left = impulse.getChannelData(0);
    const right = impulse.getChannelData(1);
    for (let i = 0; i < n; i++) {
      const v = (Math.random() * 2 - 1) * Math.pow(1 - i / n, decay * 10);
      left[i] = v;
      right[i] = v;
    }
    this.convolver.buffer = impulse;
  }

  private updateMix(): void {
    const { dry, wet, effectReturn } = mixTargets(this.state);
    const now = this.ctx.currentTime;
    approach(this.dryNode.gain, dry, now, MIX_TC);
    approach(this.wetNode.gain, wet, now, MIX_TC);
    approach(this.effectReturnNode.gain, effectReturn, now, MIX_TC);
    this.updateParameters();
  }

  private updateParameters(): void {
    // A beat or tempo that gives no length leaves every parameter on its course.
    if (!Number.isFinite(beatSeconds(this.state.bpm, this.state.beat))) return;
    const p = parameterTargets(this.state);
    const now = this.ctx.currentTime;
    approach(this.echoDelay.delayTime, p.echoDelay, now, TIME_TC);
    approach(this.echoFeedback.gain, p.echoFeedback, now, MIX_TC);
    approach(this.flangerDelay.delayTime, p.flangerDelay, now, TIME_TC);
    approach(this.flangerLfo.frequency, p.flangerRate, now, TIME_TC);
    approach(this.flangerLfoGain.gain, p.flangerSweep, now, TIME_TC);
    approach(this.flangerFeedback.gain, p.flangerFeedback, now, TIME_TC);
  }

  private updateRouting(): void {
    disconnect(this.inputNode, this.wetNode);
    disconnect(this.wetNode);
    for (const node of [this.echoDelay, this.flangerDelay, this.convolver])
      disconnect(node, this.effectReturnNode);
    const type = this.state.activeEffect;
    if (type !== 'none') {
      this.inputNode.connect(this.wetNode);
      const effect =
        type === 'echo' || type === 'echo-out'
          ? this.echoDelay
          : type === 'flanger'
            ? this.flangerDelay
            : type === 'reverb'
              ? this.convolver
              : undefined;
      if (effect) {
        this.wetNode.connect(effect);
        effect.connect(this.effectReturnNode);
      }
    }
    this.updateParameters();
  }
}
