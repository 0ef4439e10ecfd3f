// Page side of the shell: ending and restarting the program.
import { invoke } from './core';

/** Starts the program again with the same arguments and ends this copy; never resolves on success. */
export async function relaunch(): Promise<void> {
  await invoke('plugin:process|restart');
}

/** Ends the program with `code` (0 when absent). */
export async function exit(code = 0): Promise<void> {
  await invoke('plugin:process|exit', { code });
}
