// Walking the play queue: the next item with shuffle and repeat, and the previous one.

export type RepeatMode = 'none' | 'all' | 'one';

export interface QueueWalk {
  queue: readonly string[];
  index: number;
  shuffle: boolean;
  repeat: RepeatMode;
}

export interface QueueStep {
  /** The queue position after the step. */
  index: number;
  /** The id there, or null when the queue ran out. */
  id: string | null;
}

/** The next item. Shuffle never picks the current item again at once and never runs out. */
export function nextInQueue({ queue, index, shuffle, repeat }: QueueWalk, random = Math.random): QueueStep {
  const n = queue.length;
  if (n === 0) return { index, id: null };
  let next: number;
  if (shuffle && n > 1) {
    next = Math.floor(random() * n);
    if (next === index) next = (next + 1) % n;
  } else {
    next = index + 1;
    if (next >= n) {
      if (repeat !== 'all') return { index: n - 1, id: null };
      next = 0;
    }
  }
  return { index: next, id: queue[next] ?? null };
}

/** The previous item; before the first (or with none playing) the last. */
export function previousInQueue(queue: readonly string[], index: number): QueueStep {
  if (queue.length === 0) return { index, id: null };
  const prev = index <= 0 ? queue.length - 1 : index - 1;
  return { index: prev, id: queue[prev] ?? null };
}
