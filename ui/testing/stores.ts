// Test helpers: load the store module afresh over a given local storage, as a page start does.
import { vi } from 'vitest';
import * as firstPolicy from '../store/persist';

export type StoreModule = typeof import('../store/index');

// The storage policy of every store module loaded (the tests' static imports use the first): their
// pending values are written when a test looks.
const policies = new Set<typeof firstPolicy>([firstPolicy]);

async function load(): Promise<StoreModule> {
  vi.resetModules();
  policies.add(await import('../store/persist'));
  return import('../store/index');
}

/** Writes what the loaded stores have pending, as the next frame would. */
export function flush(): void {
  for (const policy of policies) void policy.flushStoredState();
}

export async function startWith(stored: Record<string, string> = {}): Promise<StoreModule> {
  flush(); // what earlier stores had pending lands before the storage is laid out
  window.localStorage.clear();
  for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
  return load();
}

/** Starts again over whatever the previous run left in local storage (its last values handed over first). */
export async function restart(): Promise<StoreModule> {
  flush();
  return load();
}

export const envelope = (state: unknown, version: unknown = 0) => JSON.stringify({ state, version });

/** The stored text of a key once pending values are written; null when absent. */
export const storedText = (key: string): string | null => {
  flush();
  return window.localStorage.getItem(key);
};

export const stored = (key: string): unknown => {
  const text = storedText(key);
  return text === null ? null : JSON.parse(text);
};
