import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import type { ActionId } from '../control/actions';
import { isOptionalString, isString, listOf, persisted, recordOf } from './persist';

export interface KeyBinding {
  id: string;
  /** Stored texts are taken as they are; one that names no action does nothing. */
  action: ActionId;
  /** A keyboard event's `key`, compared exactly; empty when another binding took it. */
  key: string;
  label?: string;
}

const binding = (action: ActionId, key: string, label: string): KeyBinding =>
  Object.freeze({ id: action, action, key, label });

export const DEFAULT_SHORTCUTS: readonly KeyBinding[] = Object.freeze([
  binding('play_pause', ' ', 'Play / Pause'),
  binding('stop', 'Escape', 'Stop'),
  binding('next', 'n', 'Next Track'),
  binding('prev', 'p', 'Previous Track'),
  binding('stop_all', 'Delete', 'Stop All'),
  binding('fade_out', 'f', 'Fade Out'),
  binding('loop_toggle', 'l', 'Loop'),
  binding('shuffle_toggle', 's', 'Shuffle'),
  binding('repeat_toggle', 'r', 'Repeat'),
  binding('music_vol_up', ']', 'Volume Up'),
  binding('music_vol_down', '[', 'Volume Down'),
  binding('music_mute', 'm', 'Mute'),
  binding('bank_next', 'ArrowRight', 'Next Bank'),
  binding('bank_prev', 'ArrowLeft', 'Previous Bank'),
]);

export interface ShortcutsState {
  bindings: KeyBinding[];
  learnTarget: ActionId | null;
  setBinding: (action: ActionId, key: string, label?: string) => void;
  removeBinding: (action: ActionId) => void;
  setLearnTarget: (action: ActionId | null) => void;
  resetDefaults: () => void;
}

/** Binds `key` to `action`; whatever held the key before is left without one. */
export function bindKey(
  bindings: readonly KeyBinding[],
  action: ActionId,
  key: string,
  label?: string,
): KeyBinding[] {
  const freed = bindings.map((b) => (b.key === key && b.action !== action ? { ...b, key: '' } : b));
  if (!freed.some((b) => b.action === action)) {
    return [...freed, label === undefined ? { id: action, action, key } : { id: action, action, key, label }];
  }
  return freed.map((b) =>
    b.action !== action ? b : label === undefined ? { ...b, key } : { ...b, key, label },
  );
}

export const isKeyBinding = recordOf({
  id: isString,
  action: isString,
  key: isString,
  label: isOptionalString,
});

export const useShortcuts = create<ShortcutsState>()(
  persist(
    (set) => ({
      bindings: [...DEFAULT_SHORTCUTS],
      learnTarget: null,
      setBinding: (action, key, label) => set((s) => ({ bindings: bindKey(s.bindings, action, key, label) })),
      removeBinding: (action) => set((s) => ({ bindings: s.bindings.filter((b) => b.action !== action) })),
      setLearnTarget: (learnTarget) => set({ learnTarget }),
      resetDefaults: () => set({ bindings: [...DEFAULT_SHORTCUTS] }),
    }),
    persisted<ShortcutsState>('halvix-shortcuts-v2', { checks: { bindings: listOf(isKeyBinding) } }),
  ),
);
