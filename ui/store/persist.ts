// Stored state. Inside the desktop shell the program's own database holds it: the page reads a snapshot of
// every key once, before the interface mounts (loadStoredState), so each store hydrates synchronously from
// real data, and hands the host the latest value of each key at most once a frame. Outside the shell
// (page tests in a browser) local storage holds it, under the same policy. The policy:
// - a store whose persisted members are the same references as last written is not serialised again;
// - a store that changes many times in a frame is serialised once, at the frame;
// - pending values are handed over on `pagehide` and before the program ends (flushStoredState).
// A stored value a store cannot use whole is copied aside (keepDamagedValues) before anything replaces it.
import type { PersistOptions, PersistStorage, StorageValue } from 'zustand/middleware';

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

/** Something the operator must read about the stored state, shown as a failure until dismissed. */
export interface StoredNotice {
  title: string;
  lines: string[];
}

/** A stored value that could not be used, and where its bytes were kept (or why they could not be). */
export interface ValueSetAside {
  key: string;
  file?: string;
  error?: string;
}

export interface HostSnapshot {
  entries: Record<string, unknown>;
  notice: StoredNotice | null;
  /** Values the host found unreadable and moved out of the way. */
  setAside?: ValueSetAside[];
  /** Why stored writes fail at the moment, or null. */
  failing?: string | null;
}

/** The native side of stored state: every key's value, and the writes. */
export interface StateHost {
  load(): Promise<HostSnapshot>;
  write(values: [key: string, text: string][]): Promise<void>;
  clear(): Promise<void>;
  /** Copies a key's stored bytes into a file of their own; answers the file. */
  setAside(key: string): Promise<string>;
}

interface Backend {
  /** The parsed value of a key, undefined when absent; throws for a stored text that is not JSON. */
  read(key: string): unknown;
  /** The stored text of a key, undefined when absent. */
  readText(key: string): string | undefined;
  write(values: [string, string][]): Promise<void>;
  clear(): Promise<void>;
  /** Keeps a key's stored value where nothing overwrites it; answers where. */
  setAside(key: string): Promise<string>;
  /** Settles once every call made so far has. */
  settled(): Promise<void>;
}

function localBackend(): Backend | null {
  let storage: Storage;
  try {
    storage = window.localStorage;
  } catch {
    return null;
  }
  return {
    read(key) {
      const text = storage.getItem(key);
      return text === null ? undefined : JSON.parse(text);
    },
    readText: (key) => storage.getItem(key) ?? undefined,
    async write(values) {
      for (const [key, text] of values) {
        try {
          storage.setItem(key, text);
        } catch (error) {
          if (error instanceof DOMException && error.name === 'QuotaExceededError') {
            console.warn(`Storage quota exceeded for "${key}"`);
            continue;
          }
          console.error(`The stored value of "${key}" could not be written:`, error);
        }
      }
    },
    clear: async () => storage.clear(),
    async setAside(key) {
      const text = storage.getItem(key);
      if (text === null) throw new Error(`nothing is stored under "${key}"`);
      const aside = `${key}.damaged-${new Date().toISOString()}`;
      storage.setItem(aside, text);
      return `local storage, key "${aside}"`;
    },
    settled: async () => {},
  };
}

// Host calls settle one after another, so a clear and the writes after it reach the host in that order.
function hostBackend(host: StateHost, entries: Record<string, unknown>): Backend {
  const snapshot = new Map(Object.entries(entries));
  let chain: Promise<void> = Promise.resolve();
  const queue = (call: () => Promise<void>, what: string) =>
    (chain = chain.then(call).catch((error) => console.error(`Stored state: ${what} failed:`, error)));
  return {
    read: (key) => snapshot.get(key),
    readText(key) {
      const value = snapshot.get(key);
      return value === undefined ? undefined : typeof value === 'string' ? value : JSON.stringify(value);
    },
    write: (values) => queue(() => host.write(values), 'a write'),
    clear() {
      snapshot.clear();
      return queue(() => host.clear(), 'clearing');
    },
    // In the chain, so it reaches the host before any write that replaces the value.
    setAside(key) {
      const file = chain.then(() => host.setAside(key));
      chain = file.then(
        () => {},
        () => {},
      );
      return file;
    },
    settled: () => chain,
  };
}

// A page that could not read its stored state must not write defaults over it: it runs from memory.
const memoryBackend = (): Backend => ({
  read: () => undefined,
  readText: () => undefined,
  write: async () => {},
  clear: async () => {},
  setAside: async () => {
    throw new Error('the stored state is not available');
  },
  settled: async () => {},
});

let backend: Backend | undefined;

// Until a host's snapshot is loaded, local storage serves (the page outside the shell, and tests).
function currentBackend(): Backend {
  backend ??= localBackend() ?? memoryBackend();
  return backend;
}

export interface StoredStart {
  /** What to show once (a damaged database set aside, a storage that cannot be read). */
  notices: StoredNotice[];
  /** Values the host set aside, for keepDamagedValues to name with the rest. */
  setAside: ValueSetAside[];
  /** Why stored writes fail at the moment, or null. */
  failing: string | null;
}

/**
 * Reads every stored value once, before any store module is evaluated: from the host inside the shell,
 * from local storage outside it (no host).
 */
export async function loadStoredState(host: StateHost | null): Promise<StoredStart> {
  if (!host) {
    backend = localBackend() ?? memoryBackend();
    return { notices: [], setAside: [], failing: null };
  }
  try {
    const { entries, notice, setAside, failing } = await host.load();
    backend = hostBackend(host, entries ?? {});
    return { notices: notice ? [notice] : [], setAside: setAside ?? [], failing: failing ?? null };
  } catch (error) {
    backend = memoryBackend();
    return {
      notices: [
        {
          title: 'The stored state could not be read',
          lines: [String(error), 'Changes made now are not kept.'],
        },
      ],
      setAside: [],
      failing: null,
    };
  }
}

/** What a store could not use of its stored value: all of it, or the members named. */
interface Damage {
  whole: boolean;
  members: string[];
}

const damaged = new Map<string, Damage>();

function noteDamage(key: string, member?: string): void {
  const damage = damaged.get(key) ?? { whole: false, members: [] };
  if (member === undefined) damage.whole = true;
  else if (!damage.members.includes(member)) damage.members.push(member);
  damaged.set(key, damage);
}

/** A stored value the store can use as an envelope: an object with an object `state`, `version` 0 if any. */
function usableEnvelope(value: unknown): boolean {
  if (!isPlainObject(value) || !isPlainObject(value.state)) return false;
  return typeof value.version !== 'number' || value.version === 0;
}

/** A stored value's text as it stands, undefined when absent (the one-time reset's marker). */
export function storedText(key: string): string | undefined {
  return currentBackend().readText(key);
}

const written = new Map<string, StorageValue<unknown>>();
const pending = new Map<string, StorageValue<unknown>>();
let frame: { raf?: number; timer?: ReturnType<typeof setTimeout> } | undefined;

/** Removes every stored value (pending ones too), then stores `after`. */
export function clearStoredState(after: [string, string][] = []): Promise<void> {
  pending.clear();
  const b = currentBackend();
  void b.clear();
  return b.write(after);
}

const sameMembers = (a: unknown, b: unknown): boolean => {
  if (a === b) return true;
  if (!isPlainObject(a) || !isPlainObject(b)) return false;
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((k) => Object.is(a[k], b[k]));
};

function writePending(): Promise<void> {
  if (frame) {
    if (frame.raf !== undefined) cancelAnimationFrame(frame.raf);
    clearTimeout(frame.timer);
    frame = undefined;
  }
  if (pending.size === 0) return Promise.resolve();
  const values: [string, string][] = [];
  for (const [key, value] of pending) {
    try {
      values.push([key, JSON.stringify(value)]);
    } catch (error) {
      written.delete(key); // the next change tries again
      console.error(`The stored value of "${key}" could not be serialised:`, error);
    }
  }
  pending.clear();
  return currentBackend().write(values);
}

// At the next frame, or soon when the page draws no frames (hidden, minimised).
function schedule(): void {
  if (frame) return;
  frame = { timer: setTimeout(() => void writePending(), 250) };
  if (typeof requestAnimationFrame === 'function')
    frame.raf = requestAnimationFrame(() => void writePending());
}

/** Hands every pending value over now; settles once the host has them (and every earlier write). */
export async function flushStoredState(): Promise<void> {
  await writePending();
  await currentBackend().settled();
}

/** Hands the pending values over when the page goes away; answers its removal. */
export function writeOnPageHide(
  target: Pick<Window, 'addEventListener' | 'removeEventListener'>,
): () => void {
  const write = () => void writePending();
  target.addEventListener('pagehide', write);
  return () => target.removeEventListener('pagehide', write);
}

/** One persisted store's storage; `hydrated` tells it what the store started with. */
export function storageFor<P>(name: string): PersistStorage<P> & { hydrated(state: P): void } {
  return {
    getItem(key) {
      let value: unknown;
      try {
        value = currentBackend().read(key);
      } catch (error) {
        noteDamage(key);
        throw error;
      }
      if (value === undefined) return null;
      if (!usableEnvelope(value)) noteDamage(key);
      return value as StorageValue<P>;
    },
    setItem(key, value) {
      const last = written.get(key);
      if (last && last.version === value.version && sameMembers(last.state, value.state)) return;
      written.set(key, value);
      pending.set(key, value);
      schedule();
    },
    removeItem(key) {
      pending.delete(key);
      written.delete(key);
    },
    hydrated(state) {
      written.set(name, { state, version: 0 });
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
export function mergeChecked<S>(checks: MemberChecks<S> = {}, dropped: (member: string) => void = () => {}) {
  return (persisted: unknown, current: S): S => {
    if (!isPlainObject(persisted)) return current;
    const next: Record<string, unknown> = { ...(current as Record<string, unknown>) };
    for (const [key, value] of Object.entries(persisted)) {
      if (key === '__proto__') continue;
      const initial = next[key];
      if (typeof initial === 'function') continue;
      const check = (checks as Record<string, MemberCheck | undefined>)[key] ?? checkLike(initial);
      // Written on purpose but never taken back: no damage to report.
      if (check === notRestored) continue;
      if (check(value)) next[key] = value;
      else dropped(key);
    }
    return next as S;
  };
}

interface PersistedOptions<S, P> {
  /** The persisted part of the state; the whole state when absent. Keep its members' references stable
   * while their sources are unchanged (see `mapStored`), so an unchanged store is not written again. */
  partialize?: (state: S) => P;
  /** Checks for members whose initial value does not tell their type well enough. */
  checks?: MemberChecks<S>;
}

/**
 * A list mapped once per list: the same list (by reference) gives the same result, so a partialize built on
 * it hands the storage the same member while its source is unchanged.
 */
export function mapStored<T, U>(each: (item: T) => U): (list: readonly T[]) => U[] {
  const cache = new WeakMap<readonly T[], U[]>();
  return (list) => {
    if (!Array.isArray(list)) return list as unknown as U[];
    let out = cache.get(list);
    if (!out) {
      out = list.map(each);
      cache.set(list, out);
    }
    return out;
  };
}

/** The options every persisted store is declared with: its key, its own storage and the checked merge. */
export function persisted<S, P = S>(
  name: string,
  options: PersistedOptions<S, P> = {},
): PersistOptions<S, P> {
  const storage = storageFor<P>(name);
  const partialize = options.partialize ?? ((state: S) => state as unknown as P);
  return {
    name,
    storage,
    ...(options.partialize ? { partialize: options.partialize } : {}),
    merge: mergeChecked<S>(options.checks, (member) => noteDamage(name, member)) as PersistOptions<
      S,
      P
    >['merge'],
    // What the store starts with counts as written: only a real change writes it again.
    onRehydrateStorage: () => (state) => {
      if (state) storage.hydrated(partialize(state));
    },
  };
}

const STORE_NAMES: Record<string, string> = {
  library: 'The library',
  pads: 'The pads',
  playlists: 'The playlists and the queue',
  scenes: 'The scenes',
  cues: 'The hot cues and loops',
  shortcuts: 'The keyboard shortcuts',
  midi: 'The MIDI bindings',
  settings: 'The settings',
  layout: 'The layout',
};

/** The store a key belongs to, as the operator knows it. */
export function storeName(key: string): string {
  const concern = /^halvix-(.+)-v\d+$/.exec(key)?.[1];
  return (concern && STORE_NAMES[concern]) || `The stored value "${key}"`;
}

function keptLine(where: { file?: string; error?: string }, name: string): string {
  if (where.file !== undefined) return `Its stored value was kept as ${where.file}.`;
  return (
    `Its stored value could not be copied aside (${where.error ?? 'unknown error'}), so it is left as ` +
    `it was, and changes to ${name.charAt(0).toLowerCase() + name.slice(1)} are not saved until Halvix ` +
    'starts again.'
  );
}

/** The notice for one value set aside: which store started empty (or which parts) and where it is. */
export function damageNotice(
  key: string,
  where: { file?: string; error?: string },
  members: string[] = [],
): StoredNotice {
  const name = storeName(key);
  if (members.length === 0)
    return { title: `${name} could not be read and started empty`, lines: [keptLine(where, name)] };
  return {
    title: `Part of ${name.charAt(0).toLowerCase() + name.slice(1)} could not be read`,
    lines: [`These parts started from their defaults: ${members.join(', ')}.`, keptLine(where, name)],
  };
}

/**
 * Once the stores exist: every stored value a store could not use (whole or in part) is copied aside
 * before any write can replace it, then replaced by what the store holds now. Answers the notices that
 * name each, with the values the host had already set aside.
 */
export async function keepDamagedValues(hostSetAside: ValueSetAside[] = []): Promise<StoredNotice[]> {
  const notices = hostSetAside.map((kept) => damageNotice(kept.key, kept));
  const b = currentBackend();
  const found = [...damaged];
  damaged.clear();
  const kept = found.map(async ([key, damage]) => {
    const aside = b.setAside(key);
    // Queued behind the copy: what the store started with replaces the damaged value.
    const now = written.get(key);
    if (now) {
      pending.set(key, now);
      schedule();
    }
    const members = damage.whole ? [] : damage.members;
    try {
      return damageNotice(key, { file: await aside }, members);
    } catch (error) {
      return damageNotice(key, { error: error instanceof Error ? error.message : String(error) }, members);
    }
  });
  return [...notices, ...(await Promise.all(kept))];
}
