// The deck's hold on its effect unit. The unit needs Web Audio, so it is made on first use; settings
// handed over before that (a page without Web Audio, or before any sound) are kept and applied when it is.
import type { EffectsChain } from './effectsChain';

interface Wanted {
  type?: string;
  depth?: number;
  beat?: number;
  bpm?: number;
  enabled?: boolean;
}

export class DeckEffects {
  private made: EffectsChain | undefined;
  private readonly wanted: Wanted = {};

  constructor(private readonly make: () => EffectsChain) {}

  /** The unit, made now if need be; throws where Web Audio is missing. */
  unit(): EffectsChain {
    if (this.made) return this.made;
    const unit = this.make();
    this.made = unit;
    const { type, depth, beat, bpm, enabled } = this.wanted;
    if (type !== undefined) unit.setEffectType(type);
    if (depth !== undefined) unit.setDepth(depth);
    if (beat !== undefined) unit.setBeat(beat);
    if (bpm !== undefined) unit.setBpm(bpm);
    if (enabled !== undefined) unit.setEnabled(enabled);
    return unit;
  }

  /** The unit when it can be had; undefined on a page without Web Audio. */
  private tryUnit(): EffectsChain | undefined {
    try {
      return this.unit();
    } catch {
      return undefined;
    }
  }

  setType(type: string): void {
    this.wanted.type = type;
    this.tryUnit()?.setEffectType(type);
  }

  setEnabled(on: boolean): void {
    this.wanted.enabled = on;
    this.tryUnit()?.setEnabled(on);
  }

  setDepth(depth: number): void {
    this.wanted.depth = depth;
    this.tryUnit()?.setDepth(depth);
  }

  setBeat(beat: number): void {
    this.wanted.beat = beat;
    this.tryUnit()?.setBeat(beat);
  }

  setBpm(bpm: number): void {
    if (bpm > 0) this.wanted.bpm = bpm;
    this.tryUnit()?.setBpm(bpm);
  }

  /** Empties the delay lines of a unit that exists; one not made yet holds nothing. */
  clearBuffers(): void {
    this.made?.clearBuffers();
  }
}
