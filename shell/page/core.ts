// Page side of the shell: the command call and asset URLs.

export interface ShellBridge {
  invoke(name: string, args?: unknown): Promise<unknown>;
  listen(event: string, handler: (e: ShellEvent<unknown>) => void): number;
  unlisten(id: number): void;
  onBeforeEnd?(handler: () => unknown): () => void;
}

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

/** The bridge object the shell puts on the window of the app's own pages; undefined elsewhere. */
export function shellBridge(): ShellBridge | undefined {
  return (globalThis as Record<symbol, unknown>)[Symbol.for('shell.bridge')] as ShellBridge | undefined;
}

/** Why the shell reloaded this page: its web process had ended (crashed, or ran out of memory). */
export interface WebProcessRestart {
  reason: string;
}

/** Set on a page the shell reloaded after its web process ended; undefined on every other load. */
export function webProcessRestart(): WebProcessRestart | undefined {
  return (globalThis as Record<symbol, unknown>)[Symbol.for('shell.webProcessRestart')] as
    WebProcessRestart | undefined;
}

export function isShell(): boolean {
  return shellBridge() !== undefined;
}

/**
 * Calls a command of the program or a plugin ("plugin:<module>|<command>"). Arguments are one object;
 * typed arrays inside it travel as raw bytes. Rejects with a plain string.
 */
export async function invoke<T = unknown>(
  name: string,
  args?: Record<string, unknown> | Uint8Array,
): Promise<T> {
  const bridge = shellBridge();
  if (!bridge) throw 'not running inside the shell';
  return (await bridge.invoke(name, args)) as T;
}

/** The asset URL of a local file: asset://localhost/ and the percent-encoded absolute path. */
export function convertFileSrc(path: string, protocol = 'asset'): string {
  return `${protocol}://localhost/${encodeURIComponent(path)}`;
}
