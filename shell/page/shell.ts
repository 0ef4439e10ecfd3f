// Page side of the shell: opening addresses in the system's handler.
import { invoke } from './core';

/** Opens an http(s), mailto or tel address in the system's handler; other addresses are refused. */
export async function open(path: string): Promise<void> {
  await invoke('plugin:shell|open', { path });
}
