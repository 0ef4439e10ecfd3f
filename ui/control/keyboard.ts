// The page's keys: view switching with Ctrl or Cmd, bank switching with the arrows, then the key bindings.
// Every store is read when the key comes, never through a subscription.
import { useShortcuts, type KeyBinding } from '../store/shortcuts';
import { useView, type View } from '../store/view';
import { parseAction } from './actions';
import { dispatchAction, releaseAction } from './dispatch';

export interface KeyboardDeps {
  dispatch: (action: string) => void;
  release: (action: string) => void;
  bindings: () => readonly KeyBinding[];
  setView: (view: View) => void;
}

const VIEW_KEYS: Record<string, View> = {
  '1': 'library',
  '2': 'pads',
  '3': 'scenes',
  '4': 'settings',
  ',': 'settings',
};
const BANK_KEYS: Record<string, string> = { ArrowRight: 'bank_next', ArrowLeft: 'bank_prev' };

/**
 * Keys typed into a field, a list box, a slider or editable text are the field's own. A closed list box uses
 * no Ctrl or Cmd combination, so those (the view keys) still reach the page from it.
 */
function isTyping({ target, ctrlKey, metaKey }: KeyboardEvent): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT') return true;
  if (target.closest('[role="listbox"]')) return true;
  if (target.closest('[role="combobox"]')) return !(ctrlKey || metaKey);
  return (
    target.isContentEditable || target.closest('[contenteditable]:not([contenteditable="false"])') !== null
  );
}

export function createKeyboard({ dispatch, release, bindings, setView }: KeyboardDeps) {
  /** The keys that fired a pad, with its position: their release lets a hold pad go. */
  const heldPadKeys = new Map<string, number>();

  function keyDown(event: KeyboardEvent): void {
    if (event.repeat || isTyping(event)) return;
    if ((event.ctrlKey || event.metaKey) && Object.hasOwn(VIEW_KEYS, event.key)) {
      event.preventDefault();
      setView(VIEW_KEYS[event.key]);
      return;
    }
    // The arrows act before the bindings, so a binding that names one never fires.
    if (Object.hasOwn(BANK_KEYS, event.key)) {
      event.preventDefault();
      dispatch(BANK_KEYS[event.key]);
      return;
    }
    const binding = bindings().find((b) => b.key === event.key);
    if (!binding) return;
    event.preventDefault();
    dispatch(binding.action);
    const action = parseAction(binding.action);
    if (action?.kind === 'pad') heldPadKeys.set(event.key, action.position);
  }

  // The pad at that position of the bank active now, not necessarily the one the key started.
  function keyUp(event: KeyboardEvent): void {
    const position = heldPadKeys.get(event.key);
    if (position === undefined) return;
    heldPadKeys.delete(event.key);
    release(`pad_${position}`);
  }

  return { keyDown, keyUp, heldPadKeys };
}

/** The page's keyboard; its held pad keys outlive the listeners. */
export const keyboard = createKeyboard({
  dispatch: dispatchAction,
  release: releaseAction,
  bindings: () => useShortcuts.getState().bindings,
  setView: (view) => useView.getState().setView(view),
});
