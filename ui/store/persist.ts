import { createJSONStorage, type PersistOptions, type PersistStorage } from 'zustand/middleware';

/** Tells whether a stored member may stand in for the member of the initial state. */
export type MemberCheck = (value: unknown) => boolean;

export type MemberChecks<S> = { [K in keyof S]?: MemberCheck };

export const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export const isString: MemberCheck = (value) => typeof value === 'string';
export const isNumber: MemberCheck = (value) => typeof value === 'number';
export const isStringOrNull: MemberCheck = (value) => value === null || typeof value === 'string';
export const isNumberOrNull: MemberCheck = (value) => value === null || typeof value === 'number';
export const isOptionalString: MemberCheck = (value) => value === undefined || typeof value === 'string';
/** For members that are written but always start from their initial value. */
export const notRestored: MemberCheck = () => false;

/** A list whose every entry passes `entry`; one bad entry rejects the whole list. */
export const listOf =
  (entry: MemberCheck): MemberCheck =>
  (value) =>
    Array.isArray(value) && value.every(entry);

/** A plain object whose named fields each pass their check (missing fields count as undefined). */
export const recordOf =
  (fields: Record<string, MemberCheck>): MemberCheck =>
  (value) =>
    isPlainObject(value) && Object.entries(fields).every(([key, check]) => check(value[key]));

/** The check a member gets when its store names none: the kind of its initial value. */
export function checkLike(initial: unknown): MemberCheck {
  if (initial === undefined) return () => true;
  if (initial === null) return isStringOrNull;
  if (Array.isArray(initial)) return Array.isArray;
  if (typeof initial === 'object') return isPlainObject;
  const kind = typeof initial;
  return (value) => typeof value === kind;
}

/**
 * Local-storage JSON storage for one persisted store. A full storage only costs the write: the change
 * stays in memory and the next change tries again. Every other write error reaches the caller.
 * Where the page has no local storage at all the store lives in memory (the middleware warns on writes).
 */
export function createQuotaSafeStorage<S>(): PersistStorage<S> | undefined {
  const storage = createJSONStorage<S>(() => window.localStorage);
  if (!storage) return undefined;
  return {
    getItem: storage.getItem,
    removeItem: storage.removeItem,
    setItem(name, value) {
      try {
        storage.setItem(name, value);
      } catch (error) {
        if (error instanceof DOMException && error.name === 'QuotaExceededError') {
          console.warn(`Storage quota exceeded for "${name}"`);
          return;
        }
        throw error;
      }
    },
  };
}

/**
 * Lays the stored state over the initial state member by member, like the middleware's own shallow merge,
 * with two differences so that a hand-edited or damaged value cannot break the page:
 * - a stored member whose type does not fit the initial member (or fails the store's own check) is dropped
 *   and the initial value stays;
 * - a stored member never replaces an action, and a stored `state` that is not an object is ignored.
 * Members the initial state lacks are kept as stored.
 */
export function mergeChecked<S>(checks: MemberChecks<S> = {}) {
  return (persisted: unknown, current: S): S => {
    if (!isPlainObject(persisted)) return current;
    const next: Record<string, unknown> = { ...(current as Record<string, unknown>) };
    for (const [key, value] of Object.entries(persisted)) {
      if (key === '__proto__') continue;
      const initial = next[key];
      if (typeof initial === 'function') continue;
      const check = (checks as Record<string, MemberCheck | undefined>)[key] ?? checkLike(initial);
      if (check(value)) next[key] = value;
    }
    return next as S;
  };
}

interface PersistedOptions<S, P> {
  /** The persisted part of the state; the whole state when absent. */
  partialize?: (state: S) => P;
  /** Checks for members whose initial value does not tell their type well enough. */
  checks?: MemberChecks<S>;
}

/** The options every persisted store is declared with: its key, its own storage and the checked merge. */
export function persisted<S, P = S>(
  name: string,
  options: PersistedOptions<S, P> = {},
): PersistOptions<S, P> {
  return {
    name,
    storage: createQuotaSafeStorage<P>(),
    ...(options.partialize ? { partialize: options.partialize } : {}),
    merge: mergeChecked<S>(options.checks) as PersistOptions<S, P>['merge'],
  };
}
