// The deck filter as two biquads side by side, one heard at a time. A biquad that changes type while it
// sounds steps its output (a click), so a new type is set on the one not heard, with the heard one's
// frequency and quality, and the two crossfade over a few milliseconds on the audio clock.
import { DECLICK, SCHEDULE_LEAD } from './gainMoves';

interface Side {
  filter: BiquadFilterNode;
  level: GainNode;
}

/** Turns a side's level towards `to` a moment after `now`, from wherever it is then (a turn under way included). */
function rampLevel(param: AudioParam, to: number, now: number): void {
  const at = now + SCHEDULE_LEAD;
  if (typeof param.cancelAndHoldAtTime === 'function') param.cancelAndHoldAtTime(at);
  else param.cancelScheduledValues(at);
  param.setTargetAtTime(to, at, DECLICK / 4);
}

export class DeckFilter {
  /** What feeds the filter: the effect unit's output and the scratch sound. */
  readonly input: GainNode;
  /** Where the filtered sound leaves, for the music bus. */
  readonly output: GainNode;
  private readonly sides: Side[];
  private heard = 0;

  constructor(ctx: BaseAudioContext) {
    this.input = ctx.createGain();
    this.output = ctx.createGain();
    this.sides = [1, 0].map((level) => {
      const side = { filter: ctx.createBiquadFilter(), level: ctx.createGain() };
      side.filter.type = 'allpass';
      side.level.gain.value = level;
      this.input.connect(side.filter);
      side.filter.connect(side.level);
      side.level.connect(this.output);
      return side;
    });
  }

  /** The biquad heard now. */
  get node(): BiquadFilterNode {
    return this.sides[this.heard].filter;
  }

  /** The biquad of `type`, heard from now: the other one, crossfaded in, when the type changes. */
  withType(type: BiquadFilterType, now: number): BiquadFilterNode {
    const from = this.sides[this.heard];
    if (from.filter.type === type) return from.filter;
    const to = this.sides[1 - this.heard];
    to.filter.type = type;
    for (const [param, like] of [
      [to.filter.frequency, from.filter.frequency],
      [to.filter.Q, from.filter.Q],
    ] as const) {
      param.cancelScheduledValues(now);
      param.setValueAtTime(like.value, now);
    }
    rampLevel(from.level.gain, 0, now);
    rampLevel(to.level.gain, 1, now);
    this.heard = 1 - this.heard;
    return to.filter;
  }
}
