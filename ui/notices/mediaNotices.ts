// The notice for sounds that could not be copied into the media folder: they play from a page-lifetime
// address and are gone at the next start, so the operator must hear of it, with each file and why.
import { notify } from './Notices';

export interface NotCopied {
  /** The file as the operator knows it. */
  name: string;
  reason: string;
}

export function notifyNotCopied(all: NotCopied[], afterwards: string): void {
  // A scene copies its active bank's sounds twice (its pads, then that bank): each is named once.
  const seen = new Set<string>();
  const failures = all.filter(({ name, reason }) => {
    const key = `${name}\n${reason}`;
    return !seen.has(key) && seen.add(key) !== undefined;
  });
  if (failures.length === 0) return;
  const [one] = failures;
  notify({
    tone: 'error',
    title:
      failures.length === 1
        ? `"${one.name}" could not be copied into the media folder`
        : `${failures.length} sounds could not be copied into the media folder`,
    lines: [
      ...(failures.length === 1 ? [one.reason] : failures.map((f) => `${f.name}: ${f.reason}`)),
      afterwards,
    ],
  });
}
