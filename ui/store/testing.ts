// Test helpers: load the store module afresh over a given local storage, as a page start does.
import { vi } from 'vitest';

export type StoreModule = typeof import('./index');

export async function startWith(stored: Record<string, string> = {}): Promise<StoreModule> {
  window.localStorage.clear();
  for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
  vi.resetModules();
  return import('./index');
}

/** Starts again over whatever the previous run left in local storage. */
export async function restart(): Promise<StoreModule> {
  vi.resetModules();
  return import('./index');
}

export const envelope = (state: unknown, version: unknown = 0) => JSON.stringify({ state, version });

export const stored = (key: string): unknown => {
  const text = window.localStorage.getItem(key);
  return text === null ? null : JSON.parse(text);
};
