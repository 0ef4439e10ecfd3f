// Where the current queue item ends up when the queue is edited. The queue is a list of track ids,
// duplicates allowed, and the current item is a position in it (-1 for none).

export interface QueueState {
  queue: string[];
  queueIndex: number;
}

/** A stored position past the end names no current item. */
const hasCurrent = (s: QueueState) => s.queueIndex >= 0 && s.queueIndex < s.queue.length;

export function addIds(s: QueueState, ids: readonly string[]): QueueState {
  if (ids.length === 0) return s;
  return { queue: [...s.queue, ...ids], queueIndex: hasCurrent(s) ? s.queueIndex : 0 };
}

/** The item at `at` removed; a position that names no item changes nothing. */
export function removeAt(s: QueueState, at: number): QueueState {
  if (!Number.isInteger(at) || at < 0 || at >= s.queue.length) return s;
  const queue = s.queue.filter((_, i) => i !== at);
  if (queue.length === 0 || !hasCurrent(s)) return { queue, queueIndex: -1 };
  // The item that moves up into the current position becomes current.
  const queueIndex = at < s.queueIndex ? s.queueIndex - 1 : Math.min(s.queueIndex, queue.length - 1);
  return { queue, queueIndex };
}

/** The new order; the current item follows its track id to that id's first occurrence. */
export function reorder(s: QueueState, queue: string[]): QueueState {
  if (!hasCurrent(s)) return { queue, queueIndex: -1 };
  const current = s.queue[s.queueIndex];
  return { queue, queueIndex: queue.indexOf(current) };
}
