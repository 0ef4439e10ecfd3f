// The update check after the splash, and the banner's install: silent on every failure.
import { relaunch } from '@shell/process';
import { check } from '@shell/updater';
import { isNativeRuntime } from './bridge';
import { notifyIfPermitted } from '../notices/systemNotification';

export interface KnownUpdate {
  version: string;
  body: string;
}

const MOBILE = /android|iphone|ipad|ipod/i;

/** Inside the shell, on a desktop user agent: where close requests and updates exist at all. */
export function isDesktopShell(): boolean {
  return isNativeRuntime() && !MOBILE.test(navigator.userAgent);
}

/**
 * Looks for an update; a found one goes to `onFound` (unless `dropped()` says the asker has gone) and is
 * announced by a system notification. Any failure passes without a message.
 */
export async function runStartupUpdateCheck(onFound: (update: KnownUpdate) => void, dropped = () => false) {
  if (!isDesktopShell()) return;
  try {
    const update = await check();
    if (dropped() || !update?.available) return;
    onFound({ version: update.version, body: update.body });
    await notifyIfPermitted({
      title: `Halvix ${update.version} is available`,
      body: 'Click to install the update and restart Halvix.',
    }).catch(() => {});
  } catch {
    // no network, no manifest: nothing to offer
  }
}

/**
 * The text of a failed install that the user can act on, else null: a copy that the system's package
 * manager installed is updated through it (the updater's refusal says "package manager").
 */
export function installRefusal(error: unknown): string | null {
  const text = error instanceof Error ? error.message : String(error);
  return text.includes('package manager') ? text : null;
}

/**
 * Checks afresh, installs and relaunches. Answers false when the fresh check finds nothing to install;
 * rejects when the check or the install fails.
 */
export async function installStartupUpdate(): Promise<boolean> {
  const update = await check();
  if (!update?.available) return false;
  await update.downloadAndInstall();
  await relaunch();
  return true;
}
