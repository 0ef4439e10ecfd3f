// Learning a pad's key: while a target is armed, the next key press anywhere is bound to it.
import { useMemo, useState } from 'react';
import type { ActionId } from '../control/actions';
import { useNextKey } from '../hooks/useNextKey';
import { useShortcuts } from '../store/shortcuts';

/**
 * The key-learn target of the pads view and the function that arms it. Whatever key comes next (Escape
 * too) goes no further: it is bound to the target (and taken from any other binding), and learning ends.
 * The listener goes with the view.
 */
export function useKeyLearn(): { target: ActionId | null; learn: (action: ActionId) => void } {
  const [target, setTarget] = useState<ActionId | null>(null);
  const take = useMemo(
    () =>
      target &&
      ((event: KeyboardEvent) => {
        useShortcuts.getState().setBinding(target, event.key);
        setTarget(null);
      }),
    [target],
  );
  useNextKey(take);
  return { target, learn: setTarget };
}
