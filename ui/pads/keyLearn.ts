// Learning a pad's key: while a target is armed, the next key press anywhere is bound to it.
import { useEffect, useState } from 'react';
import type { ActionId } from '../control/actions';
import { useShortcuts } from '../store/shortcuts';

/**
 * The key-learn target of the pads view and the function that arms it. The listener sits in the capturing
 * phase of the window, ahead of every other handler, and takes whatever key comes (Escape too): the key
 * press goes no further, the key is bound to the target (and taken from any other binding), and learning
 * ends. It is removed when the view goes.
 */
export function useKeyLearn(): { target: ActionId | null; learn: (action: ActionId) => void } {
  const [target, setTarget] = useState<ActionId | null>(null);
  useEffect(() => {
    if (!target) return;
    const onKey = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      useShortcuts.getState().setBinding(target, event.key);
      setTarget(null);
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [target]);
  return { target, learn: setTarget };
}
