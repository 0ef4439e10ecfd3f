// The stored state joined to the shell and the notices: damaged values kept and named, the failing-writes
// notice following the host, and the last changes handed over before the program ends.
import { listen } from '@shell/event';
import { onBeforeEnd } from '@shell/process';
import { flushStoredState, keepDamagedValues, type StoredStart } from '../store/persist';
import { useNotices } from '../notices/Notices';
import { savingHealth, showStoredNotices } from '../notices/storedStateNotices';

/**
 * Call once the stores exist and before anything can write: the damaged values are copied aside first.
 * The notices show once the interface is there.
 */
export function wireStoredState(start: StoredStart, inShell: boolean): () => void {
  const kept = keepDamagedValues(start.setAside);
  onBeforeEnd(flushStoredState);
  const health = savingHealth(useNotices.getState());
  if (inShell)
    listen<{ failing: string | null }>('stored-state-health', (e) => health(e.payload.failing)).catch(
      (error) => console.error('The stored state cannot report failing writes:', error),
    );
  return () => {
    health(start.failing);
    void kept.then((damaged) => showStoredNotices(start.notices, damaged, useNotices.getState()));
  };
}
