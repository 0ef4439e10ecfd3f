// The effect unit's arithmetic: beat length, the dry/wet mix and every parameter target, from its state.

export type EffectType = 'none' | 'echo' | 'echo-out' | 'reverb' | 'flanger';

export interface EffectState {
  /** Any text: a type outside the five routes the input to the wet gain only. */
  activeEffect: string;
  isEnabled: boolean;
  bpm: number;
  depth: number;
  beat: number;
}

export const DEFAULT_EFFECT_STATE: Readonly<EffectState> = Object.freeze({
  activeEffect: 'none',
  isEnabled: false,
  bpm: 120,
  depth: 0,
  beat: 1,
});

/** Seconds of one effect period: `beat` beats at `bpm`. */
export const beatSeconds = (bpm: number, beat: number): number => (60 / bpm) * beat;

export interface MixTargets {
  dry: number;
  wet: number;
  effectReturn: number;
}

/** The three mix gains, an equal-power law over the depth. */
export function mixTargets({ activeEffect, isEnabled, depth }: EffectState): MixTargets {
  const wet = Math.sin((depth * Math.PI) / 2);
  const dry = Math.cos((depth * Math.PI) / 2);
  if (!isEnabled || activeEffect === 'none') return { dry: 1, wet, effectReturn: 0 };
  // Echo-out lets only what the loop already holds ring on.
  if (activeEffect === 'echo-out') return { dry: 0, wet: 0, effectReturn: 1 };
  return { dry, wet, effectReturn: 1 };
}

export interface ParameterTargets {
  echoDelay: number;
  echoFeedback: number;
  flangerDelay: number;
  flangerRate: number;
  flangerSweep: number;
  flangerFeedback: number;
}

export function parameterTargets({
  activeEffect,
  isEnabled,
  bpm,
  depth,
  beat,
}: EffectState): ParameterTargets {
  const t = beatSeconds(bpm, beat);
  const echoFeedback = !isEnabled ? 0 : activeEffect === 'echo-out' ? 0.7 + 0.25 * depth : 0.3 + 0.5 * depth;
  return {
    echoDelay: Math.min(4, t),
    echoFeedback,
    flangerDelay: 0.005,
    flangerRate: 1 / Math.max(0.1, t),
    flangerSweep: 0.004 * depth,
    flangerFeedback: 0.6 + 0.3 * depth,
  };
}
