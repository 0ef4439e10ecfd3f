// The stores read their stored values before the storage is cleared, so the run that clears it still
// shows them; each store writes itself back at its first change.
import './index';

export const CLEANED_MARKER = 'halvix-cleaned-v2';

/** Clears the page's whole local storage once, on the first start of this storage layout. */
export function resetStorageOnce(): void {
  let storage: Storage;
  try {
    storage = window.localStorage;
  } catch {
    return; // no local storage for this page: nothing stored, nothing to clear
  }
  if (storage.getItem(CLEANED_MARKER)) return;
  storage.clear();
  storage.setItem(CLEANED_MARKER, 'true');
}
