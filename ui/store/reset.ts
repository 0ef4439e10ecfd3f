// The stores read their stored values before the stored state is cleared, so the run that clears it still
// shows them; each store writes itself back at its first change.
import './index';
import { clearStoredState, storedText } from './persist';

export const CLEANED_MARKER = 'halvix-cleaned-v2';

/** Clears the whole stored state once, on the first start of this storage layout. */
export function resetStorageOnce(): void {
  if (storedText(CLEANED_MARKER)) return;
  void clearStoredState([[CLEANED_MARKER, 'true']]);
}
