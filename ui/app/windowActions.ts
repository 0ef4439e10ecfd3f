// Window operations of the title bar; outside the shell they do nothing.
import { isNativeRuntime } from './bridge';

export type WindowAction = 'minimize' | 'toggleMaximize' | 'close';

/** Asks the shell to act on the window; refusals and failures are not reported. */
export async function runWindowAction(name: WindowAction): Promise<void> {
  if (!isNativeRuntime()) return;
  try {
    const { getCurrentWindow } = await import('@shell/window');
    await getCurrentWindow()[name]();
  } catch {
    // nothing to tell the user: the window simply stays as it is
  }
}
