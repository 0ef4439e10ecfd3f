// Page side of the shell: events from the native side.
import { shellBridge, type ShellEvent } from './core';

export type UnlistenFn = () => void;
export type EventCallback<T> = (event: ShellEvent<T>) => void;

export async function listen<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const bridge = shellBridge();
  if (!bridge) throw 'not running inside the shell';
  const id = bridge.listen(event, handler as EventCallback<unknown>);
  return () => bridge.unlisten(id);
}

export async function once<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const off = await listen<T>(event, (e) => {
    off();
    handler(e);
  });
  return off;
}
