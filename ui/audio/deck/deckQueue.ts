// The deck's walk through the play queue and its transition settings; the player builds on it. It moves
// the position and reports the item: the receiver of the event loads it.
import type { PlayerEvents, TransitionMode } from './playerTypes';
import { nextInQueue, previousInQueue, type RepeatMode } from './queueStep';

export class DeckQueue {
  events: PlayerEvents = {};
  shuffle = false;
  repeat: RepeatMode = 'none';
  queue: string[] = [];
  queueIndex = -1;
  transitionMode: TransitionMode = 'none';
  transitionDuration = 2;
  crossfadeStarted = false;

  constructor(readonly random: () => number = Math.random) {}

  setEventHandlers(handlers: PlayerEvents): void {
    this.events = handlers;
  }

  /** The queue step used by `next`, the end of a track and the transition trigger. */
  advance(manual = false): string | null {
    if (this.queue.length === 0) {
      if (manual) this.events.onTrackEnd?.();
      return null;
    }
    const step = nextInQueue(
      { queue: this.queue, index: this.queueIndex, shuffle: this.shuffle, repeat: this.repeat },
      this.random,
    );
    this.queueIndex = step.index;
    if (step.id === null) {
      if (manual) this.events.onTrackEnd?.();
      return null;
    }
    this.events.onQueueAdvance?.(step.id, this.queueIndex, manual);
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
  }

  setQueue(ids: readonly string[], index = 0): void {
    this.queue = [...ids];
    this.queueIndex = index;
    this.crossfadeStarted = false;
  }

  setTransitionMode(mode: TransitionMode, duration = 2): void {
    this.transitionMode = mode;
    this.transitionDuration = duration;
  }

  setShuffle(on: boolean): void {
    this.shuffle = on;
  }

  getShuffle(): boolean {
    return this.shuffle;
  }

  setRepeat(mode: RepeatMode): void {
    this.repeat = mode;
  }

  getRepeat(): RepeatMode {
    return this.repeat;
  }
}
