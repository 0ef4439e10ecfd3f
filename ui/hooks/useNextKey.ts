// Taking the next key press of the window for oneself: a key learn.
import { useEffect } from 'react';

/**
 * While `take` is given, the next key presses anywhere in the window go to it alone: the listener sits in
 * the window's capturing phase, ahead of every other handler (the page's key bindings included), prevents
 * the key's default and stops it there, text fields included. A new `take` replaces the listener.
 */
export function useNextKey(take: ((event: KeyboardEvent) => void) | null): void {
  useEffect(() => {
    if (!take) return;
    const onKey = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      take(event);
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [take]);
}
