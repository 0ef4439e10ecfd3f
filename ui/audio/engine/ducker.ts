// The ducking of the music bus under sound effects: down at the first voice, back up a moment after the
// last one, always to the music's resting level.
import { rampFromNow } from './graph';

const DUCK_HOLD_MS = 200;

function finiteOr(value: number, fallback: number): number {
  return Number.isFinite(value) ? value : fallback;
}

export class Ducker {
  amount = 0.3;
  attack = 0.05;
  release = 0.4;
  active = false;
  releaseScheduled = false;
  /** The music volume the bus returns to. */
  restLevel = 1;
  private timer: ReturnType<typeof setTimeout> | undefined;

  /**
   * @param param the music bus gain, or undefined before the graph exists
   * @param now the context's clock
   * @param voicesLeft whether a voice that holds the duck still sounds
   */
  constructor(
    private readonly param: () => AudioParam | undefined,
    private readonly now: () => number,
    private readonly voicesLeft: () => boolean,
  ) {}

  /** A voice starts: the bus goes down unless it is down already. */
  trigger(): void {
    const param = this.param();
    if (this.active || !param) return;
    this.active = true;
    const attack = Math.max(0, finiteOr(this.attack, 0.05));
    rampFromNow(param, this.restLevel * this.factor(), this.now(), attack);
  }

  /** The share of the resting level the bus holds while ducked. */
  factor(): number {
    return Math.min(1, Math.max(0, finiteOr(this.amount, 0.3)));
  }

  /** A voice ended or was stopped: once none is left, the bus comes back after the hold time. */
  scheduleRelease(): void {
    if (!this.active || this.releaseScheduled || this.voicesLeft()) return;
    this.releaseScheduled = true;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.releaseScheduled = false;
      this.timer = undefined;
      if (!this.voicesLeft()) this.releaseNow();
    }, DUCK_HOLD_MS);
  }

  /** Everything stopped: the bus goes back to its resting level at once (over the shortest bus ramp). */
  reset(): void {
    this.dispose();
    const param = this.param();
    if (param) rampFromNow(param, this.restLevel, this.now());
  }

  /** Ends the duck without touching the bus and cancels a pending release. */
  dispose(): void {
    this.active = false;
    this.releaseScheduled = false;
    clearTimeout(this.timer);
    this.timer = undefined;
  }

  private releaseNow(): void {
    const param = this.param();
    if (!param) return;
    this.active = false;
    const release = Math.max(0, finiteOr(this.release, 0.4));
    rampFromNow(param, this.restLevel, this.now(), release);
  }
}
