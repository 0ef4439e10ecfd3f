// The page's action dispatcher: keys and controllers fire actions through `dispatchAction`; a pad key or
// note let go through `releaseAction`. What the actions do is installed by the page's wiring at start.
import { Actions, parseAction } from './actions';

/** Runs an action of a key (no value) or a controller (its value byte, 0-127). Never fails. */
export function dispatchAction(action: string, value?: number): void {
  Actions.run(action, value === undefined ? { phase: 'press' } : { phase: 'press', value });
}

/** A key or controller let go: a `pad_<n>` stops its hold pad in the active bank; anything else does nothing. */
export function releaseAction(action: string): void {
  if (parseAction(action)?.kind === 'pad') Actions.run(action, { phase: 'release' });
}
