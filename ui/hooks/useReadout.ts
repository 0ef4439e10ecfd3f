// A readout clock's latest frame as React state: a component re-renders only when what it picks changes.
import { useCallback, useRef, useSyncExternalStore } from 'react';
import type { ReadoutClock } from '../audio/readout';

const noSubscription = () => () => undefined;

/**
 * What `select` picks from the clock's latest frame, kept while `equal` finds it unchanged. While `enabled`
 * is false the component does not read the clock at all (and keeps it from running on its behalf).
 */
export function useReadout<T, S>(
  clock: ReadoutClock<T>,
  select: (sample: T) => S,
  equal: (a: S, b: S) => boolean = Object.is,
  enabled = true,
): S {
  const last = useRef<{ value: S } | null>(null);
  const subscribe = useCallback(
    (listener: () => void) => (enabled ? clock.subscribe(listener) : noSubscription()),
    [clock, enabled],
  );
  const snapshot = () => {
    const next = select(clock.snapshot());
    const was = last.current;
    if (was && equal(was.value, next)) return was.value;
    last.current = { value: next };
    return next;
  };
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}
