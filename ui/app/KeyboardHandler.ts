// The page's key listeners, on the window for the life of the application root (bubbling phase, so the
// learn listeners of the capturing phase come first and can keep a key to themselves).
import { useEffect } from 'react';
import { keyboard } from '../control/keyboard';

export function KeyboardHandler(): void {
  useEffect(() => {
    window.addEventListener('keydown', keyboard.keyDown);
    window.addEventListener('keyup', keyboard.keyUp);
    return () => {
      window.removeEventListener('keydown', keyboard.keyDown);
      window.removeEventListener('keyup', keyboard.keyUp);
    };
  }, []);
}
