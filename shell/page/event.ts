// Page side of the shell: events from the native side.
import { invoke, shellBridge, type ShellEvent } from './core';

export type UnlistenFn = () => void;
export type EventCallback<T> = (event: ShellEvent<T>) => void;

export async function listen<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const bridge = shellBridge();
  if (!bridge) throw 'not running inside the shell';
  const id = bridge.listen(event, handler as EventCallback<unknown>);
  // The shell decides whether this page may listen; a refusal removes the listener again.
  try {
    await invoke('plugin:event|listen', { event, handler: id });
  } catch (e) {
    bridge.unlisten(id);
    throw e;
  }
  return () => {
    bridge.unlisten(id);
    invoke('plugin:event|unlisten', { event, eventId: id }).catch(() => {});
  };
}

export async function once<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  // An event may arrive before the registration has answered; it still counts as the one.
  let done = false;
  let off: UnlistenFn | undefined;
  // Not a const: the handler may run before the registration answers, when a const would not be set yet.
  // eslint-disable-next-line prefer-const
  off = await listen<T>(event, (e) => {
    if (done) return;
    done = true;
    off?.();
    handler(e);
  });
  if (done) off();
  return off;
}

/** Sends an event to every listener of the app, the page's own included. */
export async function emit<T>(event: string, payload?: T): Promise<void> {
  await invoke('plugin:event|emit', { event, payload: payload ?? null });
}

/** Sends an event to the listeners in the window `target` (the shell has the one window `main`). */
export async function emitTo<T>(target: string, event: string, payload?: T): Promise<void> {
  await invoke('plugin:event|emit_to', { target, event, payload: payload ?? null });
}
