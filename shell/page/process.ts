// Page side of the shell: ending and restarting the program.
import { invoke, shellBridge } from './core';

/** Starts the program again with the same arguments and ends this copy; never resolves on success. */
export async function relaunch(): Promise<void> {
  await invoke('plugin:process|restart');
}

/** Ends the program with `code` (0 when absent). */
export async function exit(code = 0): Promise<void> {
  await invoke('plugin:process|exit', { code });
}

/**
 * Runs `handler` before the program ends by any road (quit, a signal, the close hand-off); the shell waits
 * for its promise a few hundred milliseconds at most. Answers a function that removes it.
 */
export function onBeforeEnd(handler: () => unknown): () => void {
  return shellBridge()?.onBeforeEnd?.(handler) ?? (() => {});
}
