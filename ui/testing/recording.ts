// A recording fake of any port: every method call logged, members given by the test kept.
export type Call = [member: string, ...args: unknown[]];

export type Recording<T> = T & { calls: Call[] };

const RECORDING = Symbol('recording');

/** Whether `port` is already a recording fake. */
export const isRecording = (port: object): boolean => (port as Record<symbol, unknown>)[RECORDING] === true;

/**
 * A port whose members are those in `given` (a given method records its call too, unless it is named in
 * `quiet`); any other member is a method that records its call and answers undefined.
 */
export function recording<T extends object>(
  given: Partial<T> = {},
  quiet: readonly (keyof T)[] = [],
): Recording<T> {
  const calls: Call[] = [];
  const own = given as Record<string | symbol, unknown>;
  const unrecorded = new Set<string | symbol | number>(quiet);
  return new Proxy(own, {
    get(target, member) {
      if (member === 'calls') return calls;
      if (member === RECORDING) return true;
      if (typeof member === 'symbol' || member === 'then') return target[member];
      if (member in target) {
        const value = target[member];
        if (typeof value !== 'function') return value;
        return (...args: unknown[]) => {
          if (!unrecorded.has(member)) calls.push([member, ...args]);
          return (value as (...a: unknown[]) => unknown).apply(target, args);
        };
      }
      return (...args: unknown[]) => void calls.push([member, ...args]);
    },
    set(target, member, value) {
      if (member === 'calls') calls.splice(0, calls.length, ...(value as Call[]));
      else target[member] = value;
      return true;
    },
  }) as Recording<T>;
}
