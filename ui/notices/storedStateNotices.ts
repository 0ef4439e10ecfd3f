// What the operator sees of the stored state: values that could not be read (once, at the start) and,
// for as long as stored writes fail, that changes are not being saved and why.
import type { StoredNotice } from '../store/persist';
import type { Notice, NoticesState } from './Notices';

type Port = Pick<NoticesState, 'notify' | 'dismiss'>;

/**
 * Each stays until dismissed: a failure met before a show must still be there to read. Several damaged
 * values make one notice, so none is pushed out by the others.
 */
export function showStoredNotices(
  notices: StoredNotice[],
  damaged: StoredNotice[],
  port: Pick<Port, 'notify'>,
): void {
  for (const notice of notices) port.notify({ tone: 'error', ...notice });
  if (damaged.length === 1) port.notify({ tone: 'error', ...damaged[0] });
  if (damaged.length > 1)
    port.notify({
      tone: 'error',
      title: `${damaged.length} stored values could not be read`,
      lines: damaged.map((d) => `${d.title}. ${d.lines.join(' ')}`),
    });
}

export function savingNotice(reason: string): Omit<Notice, 'id'> {
  return {
    tone: 'error',
    title: 'Changes are not being saved',
    lines: [
      `Writing the stored state fails: ${reason}.`,
      'Halvix keeps every change and keeps trying; this notice goes once they are saved. Quitting before then loses them.',
    ],
  };
}

/**
 * Follows the host's reports (why writes fail, or null once one succeeds): one notice while they fail,
 * replaced when the reason changes, taken down once a write succeeds.
 */
export function savingHealth(port: Port): (failing: string | null) => void {
  let reason: string | null = null;
  let shown: number | undefined;
  return (failing) => {
    if (failing === reason) return;
    reason = failing;
    if (shown !== undefined) port.dismiss(shown);
    shown = failing === null ? undefined : port.notify(savingNotice(failing));
  };
}
