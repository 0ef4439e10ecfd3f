import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { isOptionalString, isString, listOf, notRestored, persisted, recordOf } from './persist';
import type { ActionId } from '../control/actions';
import { randomId } from './ids';

export type MidiKind = 'note' | 'cc';

export interface MidiBinding {
  id: string;
  deviceName: string;
  kind: MidiKind;
  number: number;
  channel: number;
  action: ActionId;
}

export interface MidiPreset {
  id: string;
  name: string;
  bindings: MidiBinding[];
}

export interface MidiEvent {
  kind: MidiKind;
  number: number;
  channel: number;
  value: number;
  device: string;
}

export interface MidiState {
  bindings: MidiBinding[];
  presets: MidiPreset[];
  enabled: boolean;
  learnTarget: ActionId | null;
  lastEvent: MidiEvent | null;
  setBinding: (binding: Omit<MidiBinding, 'id'> & { id?: string }) => void;
  setAllBindings: (bindings: MidiBinding[]) => void;
  removeBinding: (id: string) => void;
  savePreset: (name: string) => void;
  loadPreset: (id: string) => void;
  deletePreset: (id: string) => void;
  setLearnTarget: (action: ActionId | null) => void;
  setEnabled: (enabled: boolean) => void;
  setLastEvent: (event: MidiEvent | null) => void;
}

const sameControl = (a: Omit<MidiBinding, 'id'>, b: Omit<MidiBinding, 'id'>) =>
  a.deviceName === b.deviceName && a.kind === b.kind && a.number === b.number && a.channel === b.channel;

/** Binds one control to one action: the control's and the action's earlier bindings both go. */
export function bindControl(
  bindings: readonly MidiBinding[],
  binding: Omit<MidiBinding, 'id'>,
): MidiBinding[] {
  const { deviceName, kind, number, channel, action } = binding;
  const kept = bindings.filter((b) => !sameControl(b, binding) && b.action !== action);
  return [...kept, { deviceName, kind, number, channel, action, id: randomId() }];
}

const inRange = (max: number) => (v: unknown) =>
  Number.isInteger(v) && (v as number) >= 0 && (v as number) <= max;

/**
 * A binding the input can match and show: text device and action, kind "note" or "cc", number 0-127 and
 * channel 0-15. Preset files may carry entries without ids (the import gives them one).
 */
export const isMidiBindingEntry = recordOf({
  id: isOptionalString,
  deviceName: isString,
  kind: (v) => v === 'note' || v === 'cc',
  number: inRange(127),
  channel: inRange(15),
  action: isString,
}) as (value: unknown) => value is Omit<MidiBinding, 'id'> & { id?: unknown };

// A stored binding also has its id: the store only ever holds bindings with one.
export const isMidiBinding = (v: unknown) =>
  isMidiBindingEntry(v) && typeof (v as MidiBinding).id === 'string';

export const isMidiPreset = recordOf({ id: isString, name: isString, bindings: listOf(isMidiBinding) });

export const useMidi = create<MidiState>()(
  persist(
    (set) => ({
      bindings: [],
      presets: [],
      enabled: true,
      learnTarget: null,
      lastEvent: null,
      setBinding: (binding) => set((s) => ({ bindings: bindControl(s.bindings, binding) })),
      setAllBindings: (bindings) => set({ bindings: [...bindings] }),
      removeBinding: (id) => set((s) => ({ bindings: s.bindings.filter((b) => b.id !== id) })),
      savePreset: (name) =>
        set((s) => ({ presets: [...s.presets, { id: randomId(), name, bindings: [...s.bindings] }] })),
      loadPreset: (id) =>
        set((s) => {
          const preset = s.presets.find((p) => p.id === id);
          return preset ? { bindings: [...preset.bindings] } : {};
        }),
      deletePreset: (id) => set((s) => ({ presets: s.presets.filter((p) => p.id !== id) })),
      setLearnTarget: (learnTarget) => set({ learnTarget }),
      setEnabled: (enabled) => set({ enabled }),
      setLastEvent: (lastEvent) => set({ lastEvent }),
    }),
    persisted<MidiState, Pick<MidiState, 'bindings' | 'enabled' | 'presets'>>('halvix-midi-v2', {
      partialize: ({ bindings, enabled, presets }) => ({ bindings, enabled, presets }),
      checks: {
        bindings: listOf(isMidiBinding),
        presets: listOf(isMidiPreset),
        learnTarget: notRestored,
        lastEvent: notRestored,
      },
    }),
  ),
);
