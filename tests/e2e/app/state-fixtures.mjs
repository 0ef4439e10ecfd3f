// Stored state of the real program: its database read and laid out with the sqlite3 tool, the webview's
// old local storage laid out as earlier versions left it, and the page's stores reached in a driven run.
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { launchApp, waitFor } from '../harness/native.mjs';
import { stateDatabase } from './undriven.mjs';

const quote = (text) => `'${String(text).replaceAll("'", "''")}'`;

function sql(file, statements) {
  mkdirSync(dirname(file), { recursive: true });
  execFileSync('sqlite3', [file], { input: statements.join(';\n') + ';\n' });
}

/** Lays out the program's database as an earlier run would have left it. */
export function seedState(dataDir, entries) {
  sql(stateDatabase(dataDir), [
    'CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY, value TEXT NOT NULL)',
    ...Object.entries(entries).map(([k, v]) => `INSERT OR REPLACE INTO state VALUES (${quote(k)}, ${quote(v)})`),
  ]);
}

/** Stores `bytes` under `key` as they are (also bytes that are not UTF-8 or not JSON). */
export function seedStateBytes(dataDir, key, bytes) {
  sql(stateDatabase(dataDir), [
    'CREATE TABLE IF NOT EXISTS state (key TEXT PRIMARY KEY, value TEXT NOT NULL)',
    `INSERT OR REPLACE INTO state VALUES (${quote(key)}, CAST(X'${Buffer.from(bytes).toString('hex')}' AS TEXT))`,
  ]);
}

/** Every key of the program's database with its value text. */
export function storedEntries(dataDir) {
  const out = execFileSync('sqlite3', ['-json', stateDatabase(dataDir), 'SELECT key, value FROM state'], {
    maxBuffer: 1 << 28,
  }).toString();
  return Object.fromEntries((out.trim() ? JSON.parse(out) : []).map(({ key, value }) => [key, value]));
}

/** The webview's local-storage file of an earlier version: UTF-16 values in an ItemTable. */
export function seedWebviewStorage(dataDir, entries) {
  const file = join(dataDir, '.webview', 'storage', 'a0', 'b1', 'LocalStorage', 'localstorage.sqlite3');
  sql(file, [
    'CREATE TABLE IF NOT EXISTS ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL ON CONFLICT FAIL)',
    ...Object.entries(entries).map(
      ([k, v]) => `INSERT INTO ItemTable VALUES (${quote(k)}, X'${Buffer.from(v, 'utf16le').toString('hex')}')`,
    ),
  ]);
}

/** Waits for the page's stores (a driven run reaches them as window.__halvixStores). */
export const storesReady = (app) =>
  waitFor(() => app.run(() => !!window.__halvixStores), { what: 'the stores', timeout: 20000 });

/** A start of the program on `profile`, its page rendered and its stores reachable. */
export async function startWithStores(desktop, profile) {
  const app = await launchApp(desktop, { profile });
  await app.ready(30000);
  await storesReady(app);
  return app;
}

/** Removes a profile, also while a helper of the ended program still writes its caches. */
export const removeProfile = (profile) =>
  rmSync(profile.home, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });

/** The stored state the host holds now (committed or still queued), as the page would load it. */
export const hostEntries = (app) =>
  app.run(async () => (await window[Symbol.for('shell.bridge')].invoke('plugin:state|load')).entries);

/** Waits until the host holds what `check` (run in the page over the host's entries) accepts. */
export const hostHas = (app, check, what) =>
  waitFor(
    () =>
      app.run(
        async (src) => (0, eval)(src)((await window[Symbol.for('shell.bridge')].invoke('plugin:state|load')).entries),
        check.toString(),
      ),
    { what, timeout: 20000 },
  );

/** The notices the page shows, each as its title and lines. */
export const noticeTexts = (app) =>
  app.run(() => [...document.querySelectorAll('[data-notice]')].map((el) => el.innerText.trim()));

/** Waits for a notice whose text contains `text`; answers its text. */
export const noticeWith = (app, text, timeout = 20000) =>
  waitFor(async () => (await noticeTexts(app)).find((t) => t.includes(text)), { what: `a notice "${text}"`, timeout });
