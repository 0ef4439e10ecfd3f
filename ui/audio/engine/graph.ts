// The mixer's bus graph: sound effects and music into master, each read by an analyser after its volume.

export interface BusGraph {
  dryGain: GainNode;
  reverbNode: ConvolverNode;
  wetGain: GainNode;
  sfxGain: GainNode;
  sfxAnalyser: AnalyserNode;
  musicGain: GainNode;
  musicAnalyser: AnalyserNode;
  masterGain: GainNode;
  masterAnalyser: AnalyserNode;
}

/**
 * Level of the shared reverb's return. Each voice sends reverb/2 into it and keeps 1 - reverb/2 dry, so
 * at unity the pad's Reverb control trades dry sound for room rather than only turning it down.
 */
export const REVERB_RETURN_GAIN = 1;

const BUS_FFT_SIZE = 1024;
const BUS_SMOOTHING = 0.7;
const REVERB_SECONDS = 2;

function busAnalyser(ctx: BaseAudioContext): AnalyserNode {
  const a = ctx.createAnalyser();
  a.fftSize = BUS_FFT_SIZE;
  a.smoothingTimeConstant = BUS_SMOOTHING;
  return a;
}

function gain(ctx: BaseAudioContext, value: number): GainNode {
  const g = ctx.createGain();
  g.gain.value = value;
  return g;
}

const impulses = new WeakMap<BaseAudioContext, AudioBuffer>();

/** Two seconds of decaying stereo noise, one impulse per context, made on first use. */
export function makeReverbIR(ctx: BaseAudioContext): AudioBuffer {
  const known = impulses.get(ctx);
  if (known) return known;
  const length = Math.floor(ctx.sampleRate * REVERB_SECONDS);
  const ir = ctx.createBuffer(2, length, ctx.sampleRate);
  for (let c = 0; c < 2; c++) {
    const data = ir.getChannelData(c);
    for (let i = 0; i < length; i++) data[i] = (Math.random() * 2 - 1) * Math.pow(1 - i / length, 2.5);
  }
  impulses.set(ctx, ir);
  return ir;
}

export function buildBusGraph(ctx: BaseAudioContext): BusGraph {
  const dryGain = gain(ctx, 1);
  const reverbNode = ctx.createConvolver();
  reverbNode.normalize = true;
  reverbNode.buffer = makeReverbIR(ctx);
  const wetGain = gain(ctx, REVERB_RETURN_GAIN);
  const sfxGain = gain(ctx, 1);
  const sfxAnalyser = busAnalyser(ctx);
  const musicGain = gain(ctx, 1);
  const musicAnalyser = busAnalyser(ctx);
  const masterGain = gain(ctx, 1);
  const masterAnalyser = busAnalyser(ctx);

  dryGain.connect(sfxGain);
  reverbNode.connect(wetGain);
  wetGain.connect(sfxGain);
  sfxGain.connect(sfxAnalyser);
  sfxAnalyser.connect(masterGain);
  musicGain.connect(musicAnalyser);
  musicAnalyser.connect(masterGain);
  masterGain.connect(masterAnalyser);
  masterAnalyser.connect(ctx.destination);

  return {
    dryGain,
    reverbNode,
    wetGain,
    sfxGain,
    sfxAnalyser,
    musicGain,
    musicAnalyser,
    masterGain,
    masterAnalyser,
  };
}

/**
 * Cancels what is scheduled on a parameter and holds the value it has now, so a following ramp starts here.
 * (cancelAndHoldAtTime is no substitute: past the last event it adds none, and the next ramp would then
 * start back at that event's time.)
 */
export function holdNow(param: AudioParam, now: number): void {
  const value = param.value;
  param.cancelScheduledValues(now);
  param.setValueAtTime(value, now);
}

/** The shortest a bus level may take to change: a step in a sounding signal is heard as a click. */
export const BUS_RAMP_SECONDS = 0.01;

/** Moves a level from wherever it is now to `target` in a straight line over `seconds` (at least a bus ramp). */
export function rampFromNow(param: AudioParam, target: number, now: number, seconds = 0): void {
  holdNow(param, now);
  param.linearRampToValueAtTime(target, now + Math.max(BUS_RAMP_SECONDS, seconds));
}
