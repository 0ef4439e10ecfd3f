// The deck's walk through the play queue and its transition settings; the player builds on it. It moves
// the position and reports the item: the receiver of the event loads it.
import type { PlayerEvents, TransitionMode } from './playerTypes';
import { nextInQueue, previousInQueue, type QueueStep, type RepeatMode } from './queueStep';

export class DeckQueue {
  events: PlayerEvents = {};
  shuffle = false;
  repeat: RepeatMode = 'none';
  queue: string[] = [];
  queueIndex = -1;
  transitionMode: TransitionMode = 'none';
  transitionDuration = 2;
  crossfadeStarted = false;
  // The next step, picked once per queue, position and mode (a shuffle pick too), so the item it names
  // can be decoded before it is needed and the advance then takes that very item.
  private plan: { key: string; step: QueueStep } | undefined;
  private announced: string | null | undefined;

  constructor(readonly random: () => number = Math.random) {}

  setEventHandlers(handlers: PlayerEvents): void {
    this.events = handlers;
    this.announced = undefined;
    this.queueChanged();
  }

  /** The id the next advance without a manual mark will name, or null when the queue would run out. */
  upcoming(): string | null {
    return this.queue.length === 0 ? null : this.plannedStep().id;
  }

  private plannedStep(): QueueStep {
    const key = JSON.stringify([this.queue, this.queueIndex, this.shuffle, this.repeat]);
    if (this.plan?.key !== key) {
      const walk = { queue: this.queue, index: this.queueIndex, shuffle: this.shuffle, repeat: this.repeat };
      this.plan = { key, step: nextInQueue(walk, this.random) };
    }
    return this.plan.step;
  }

  /** After every change of what comes next: says the upcoming item when it is another one. */
  protected queueChanged(): void {
    const id = this.upcoming();
    if (id === this.announced) return;
    this.announced = id;
    if (id !== null) this.events.onUpcoming?.(id);
  }

  /** The queue step used by `next`, the end of a track and the transition trigger. */
  advance(manual = false): string | null {
    if (this.queue.length === 0) {
      if (manual) this.events.onTrackEnd?.();
      return null;
    }
    const step = this.plannedStep();
    this.queueIndex = step.index;
    if (step.id === null) {
      if (manual) this.events.onTrackEnd?.();
      return null;
    }
    this.events.onQueueAdvance?.(step.id, this.queueIndex, manual);
    this.queueChanged();
    return step.id;
  }

  next(): void {
    if (this.queue.length > 0) this.advance(true);
  }

  /** The previous item, wrapping to the last; shuffle and repeat do not apply, and it is not manual. */
  prev(): void {
    if (this.queue.length === 0) return;
    const step = previousInQueue(this.queue, this.queueIndex);
    this.queueIndex = step.index;
    if (step.id !== null) this.events.onQueueAdvance?.(step.id, this.queueIndex, false);
    this.queueChanged();
  }

  setQueue(ids: readonly string[], index = 0): void {
    this.queue = [...ids];
    this.queueIndex = index;
    this.crossfadeStarted = false;
    this.queueChanged();
  }

  setTransitionMode(mode: TransitionMode, duration = 2): void {
    this.transitionMode = mode;
    this.transitionDuration = duration;
    this.queueChanged();
  }

  setShuffle(on: boolean): void {
    this.shuffle = on;
    this.queueChanged();
  }

  getShuffle(): boolean {
    return this.shuffle;
  }

  setRepeat(mode: RepeatMode): void {
    this.repeat = mode;
    this.queueChanged();
  }

  getRepeat(): RepeatMode {
    return this.repeat;
  }
}
