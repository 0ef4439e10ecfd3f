// The pads store: every bank of pads, the bank names, the active bank and the selected pad.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { DEFAULT_PAD_SETTINGS, type PadSettings } from '../audio/engine/settings';
import { isPlainObject, mapStored, persisted } from './persist';

export type { PadSettings } from '../audio/engine/settings';

export const PAD_BANK_SIZE = 16;
export const PAD_NUM_BANKS = 4;
export const DEFAULT_PAD_COLOR = '#3B82F6';

export type PadMode = 'one_shot' | 'hold' | 'loop' | 'kill' | 'drop';
export const PAD_MODES: readonly PadMode[] = ['one_shot', 'hold', 'loop', 'kill', 'drop'];

export interface UserPadSource {
  kind: 'user';
  name: string;
  dataUrl: string;
  duration: number;
  size: string;
  date: string;
  badge: string;
  /** A drawn-waveform summary; never stored. */
  peaks?: unknown;
}

export type PadSource = { kind: 'empty' } | UserPadSource;

export interface Pad {
  id: number;
  source: PadSource;
  label: string;
  color: string;
  icon: string;
  mode: PadMode;
  settings: PadSettings;
}

export type Bank = Pad[];
export type BankMeta = Record<string, { name?: string }>;

export interface PadsData {
  banks: Bank[];
  bankMeta: BankMeta;
  activeBank: number;
  selectedPad: number;
}

export interface PadsState extends PadsData {
  setActiveBank: (bankIndex: number) => void;
  setPad: (bankIndex: number, padId: number, patch: Partial<Pad>) => void;
  setPadSettings: (bankIndex: number, padId: number, patch: Partial<PadSettings>) => void;
  reorderBank: (bankIndex: number, from: number, to: number) => void;
  selectPad: (position: number) => void;
  resetBank: (bankIndex: number) => void;
  loadScene: (bankIndex: number, pads: Pad[], name?: string) => void;
  loadSceneBanks: (banks: Bank[], name?: string, sceneBankMeta?: BankMeta) => void;
  setBankMeta: (bankIndex: number, patch: { name?: string }) => void;
  removeBank: (bankIndex: number) => void;
  addBank: () => void;
}

export const padLabel = (n: number) => `Pad ${String(n).padStart(2, '0')}`;

/** A fresh empty pad; `number` is the one its label shows (the slot plus one for a new bank). */
export const createPad = (id: number, number = id + 1): Pad => ({
  id,
  source: { kind: 'empty' },
  label: padLabel(number),
  color: DEFAULT_PAD_COLOR,
  icon: '•',
  mode: 'one_shot',
  settings: { ...DEFAULT_PAD_SETTINGS },
});

export const createBank = (count: number = PAD_BANK_SIZE): Bank =>
  Array.from({ length: count }, (_, id) => createPad(id));

/** The pad as it is stored: a user source loses its `peaks`. */
export function withoutPeaks(pad: Pad): Pad {
  if (pad?.source?.kind !== 'user' || !('peaks' in pad.source)) return pad;
  // eslint-disable-next-line @typescript-eslint/no-unused-vars
  const { peaks, ...source } = pad.source;
  return { ...pad, source };
}

const SETTING_KEYS = Object.keys(DEFAULT_PAD_SETTINGS).filter((k) => k !== 'endOffset') as Exclude<
  keyof PadSettings,
  'endOffset'
>[];
const isFiniteNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

function repairSettings(value: unknown): PadSettings {
  if (!isPlainObject(value)) return { ...DEFAULT_PAD_SETTINGS };
  const ok =
    SETTING_KEYS.every((k) => isFiniteNumber(value[k])) &&
    (value.endOffset === undefined || isFiniteNumber(value.endOffset));
  if (ok) return value as unknown as PadSettings;
  const fixed: Record<string, unknown> = { ...value };
  for (const k of SETTING_KEYS) if (!isFiniteNumber(fixed[k])) fixed[k] = DEFAULT_PAD_SETTINGS[k];
  if (!isFiniteNumber(fixed.endOffset)) delete fixed.endOffset;
  return fixed as unknown as PadSettings;
}

function repairSource(value: unknown): PadSource {
  if (!isPlainObject(value) || value.kind !== 'user') return { kind: 'empty' };
  if (typeof value.dataUrl === 'string') return value as unknown as PadSource;
  return { ...(value as unknown as UserPadSource), dataUrl: '' };
}

/**
 * A pad read from storage or from a scene, made safe to show: a damaged field takes its fresh value and the
 * rest is kept. A pad that needs no repair comes back as the same object.
 */
export function repairPad(value: unknown, position: number): Pad {
  if (!isPlainObject(value)) return createPad(position);
  const id = Number.isInteger(value.id) ? (value.id as number) : position;
  const fresh = createPad(id, position + 1);
  const source = repairSource(value.source);
  const settings = repairSettings(value.settings);
  const pad = {
    ...value,
    id,
    source,
    label: typeof value.label === 'string' ? value.label : fresh.label,
    color: typeof value.color === 'string' ? value.color : fresh.color,
    icon: typeof value.icon === 'string' ? value.icon : fresh.icon,
    mode: PAD_MODES.includes(value.mode as PadMode) ? (value.mode as PadMode) : fresh.mode,
    settings,
  } as Pad;
  const same = (Object.keys(pad) as (keyof Pad)[]).every((k) => pad[k] === value[k]);
  return same ? (value as unknown as Pad) : pad;
}

/**
 * Pad ids made unique within a bank: voices, edits and "Clear Pad" find a pad by its id, so a second pad
 * with the same id would take the first one's place. The first pad keeps an id; a later one takes its
 * position when that id is free, else the smallest free id. Pads that keep their id stay the same objects.
 */
export function uniquePadIds(bank: Pad[]): Pad[] {
  const taken = new Set<number>();
  const repeated = new Set<number>();
  bank.forEach((pad, i) => (taken.has(pad.id) ? repeated.add(i) : taken.add(pad.id)));
  if (repeated.size === 0) return bank;
  return bank.map((pad, i) => {
    if (!repeated.has(i)) return pad;
    let id = i;
    for (let free = 0; taken.has(id); free++) id = free;
    taken.add(id);
    return { ...pad, id };
  });
}

function repairBank(value: unknown): Bank {
  if (!Array.isArray(value)) return createBank();
  const bank = uniquePadIds(value.map((pad, i) => repairPad(pad, i)));
  return bank.every((pad, i) => pad === value[i]) ? (value as Bank) : bank;
}

function repairBankMeta(value: unknown): BankMeta {
  if (!isPlainObject(value)) return {};
  const meta: BankMeta = {};
  for (const [key, entry] of Object.entries(value)) {
    if (!isPlainObject(entry)) continue;
    meta[key] = typeof entry.name === 'string' ? entry : { ...entry, name: undefined };
  }
  return meta;
}

// Bank names move with their banks when one in front of them goes.
function shiftBankMeta(meta: BankMeta, removed: number): BankMeta {
  const next: BankMeta = {};
  for (const [key, entry] of Object.entries(meta)) {
    const k = Number(key);
    if (!Number.isInteger(k) || k < removed) next[key] = entry;
    else if (k > removed) next[String(k - 1)] = entry;
  }
  return next;
}

const initialData = (): PadsData => ({
  banks: Array.from({ length: PAD_NUM_BANKS }, () => createBank()),
  bankMeta: {},
  activeBank: 0,
  selectedPad: 0,
});

type Stored = Pick<PadsData, 'banks' | 'bankMeta' | 'activeBank'>;

const storedBanks = mapStored(mapStored(withoutPeaks));

const options = persisted<PadsState, Stored>('halvix-pads-v3', {
  partialize: ({ banks, bankMeta, activeBank }) => ({ banks: storedBanks(banks), bankMeta, activeBank }),
  checks: {
    banks: Array.isArray,
    bankMeta: isPlainObject,
    activeBank: (v) => Number.isInteger(v) && (v as number) >= 0,
    selectedPad: () => false,
  },
});
const checkedMerge = options.merge!;

export const usePads = create<PadsState>()(
  persist(
    (set) => {
      // Replaces one bank when it exists; every other bank stays the same object.
      const withBank = (bankIndex: number, change: (bank: Bank) => Bank) =>
        set((s) => {
          const bank = s.banks[bankIndex];
          if (!Array.isArray(bank)) return s;
          const next = change(bank);
          if (next === bank) return s;
          const banks = [...s.banks];
          banks[bankIndex] = next;
          return { banks };
        });
      const withPad = (bankIndex: number, padId: number, change: (pad: Pad) => Pad) =>
        withBank(bankIndex, (bank) => {
          const at = bank.findIndex((p) => p.id === padId);
          if (at < 0) return bank;
          const next = [...bank];
          next[at] = change(bank[at]);
          return next;
        });

      return {
        ...initialData(),
        setActiveBank: (bankIndex) =>
          set((s) => ({ activeBank: bankIndex, selectedPad: Math.min(s.selectedPad, PAD_BANK_SIZE - 1) })),
        setPad: (bankIndex, padId, patch) => withPad(bankIndex, padId, (pad) => ({ ...pad, ...patch })),
        setPadSettings: (bankIndex, padId, patch) =>
          withPad(bankIndex, padId, (pad) => ({ ...pad, settings: { ...pad.settings, ...patch } })),
        reorderBank: (bankIndex, from, to) => {
          if (!Array.isArray(usePads.getState().banks[bankIndex])) return;
          withBank(bankIndex, (bank) => {
            if (from === to || !(from in bank)) return bank;
            const next = [...bank];
            const [moved] = next.splice(from, 1);
            next.splice(to, 0, moved);
            return next;
          });
          set({ selectedPad: to });
        },
        selectPad: (position) => set({ selectedPad: position }),
        resetBank: (bankIndex) => withBank(bankIndex, () => createBank()),
        loadScene: (bankIndex, pads, name) => {
          if (!Array.isArray(pads)) return;
          set((s) => {
            if (!Array.isArray(s.banks[bankIndex])) return s;
            const banks = [...s.banks];
            banks[bankIndex] = repairBank([...pads]);
            if (typeof name !== 'string' || name === '') return { banks };
            return { banks, bankMeta: { ...s.bankMeta, [bankIndex]: { ...s.bankMeta[bankIndex], name } } };
          });
        },
        loadSceneBanks: (banks, name, sceneBankMeta) => {
          if (!Array.isArray(banks)) return;
          set((s) => {
            const next = banks.map((bank) => repairBank(Array.isArray(bank) ? [...bank] : bank));
            let bankMeta = s.bankMeta;
            if (isPlainObject(sceneBankMeta)) bankMeta = repairBankMeta(sceneBankMeta);
            else if (typeof name === 'string' && name !== '') {
              bankMeta = { ...s.bankMeta };
              next.forEach((_, i) => (bankMeta[i] = { ...s.bankMeta[i], name }));
            }
            return { banks: next, bankMeta, activeBank: 0 };
          });
        },
        setBankMeta: (bankIndex, patch) =>
          set((s) => ({ bankMeta: { ...s.bankMeta, [bankIndex]: { ...s.bankMeta[bankIndex], ...patch } } })),
        removeBank: (bankIndex) =>
          set((s) => {
            if (!(bankIndex in s.banks) || !Number.isInteger(bankIndex)) return s;
            const banks = s.banks.filter((_, i) => i !== bankIndex);
            let activeBank = s.activeBank;
            if (activeBank === bankIndex) activeBank = Math.max(0, bankIndex - 1);
            else if (activeBank > bankIndex) activeBank -= 1;
            return { banks, bankMeta: shiftBankMeta(s.bankMeta, bankIndex), activeBank };
          }),
        addBank: () => set((s) => ({ banks: [...s.banks, createBank()] })),
      };
    },
    {
      ...options,
      // Stored pads are repaired entry by entry, so one damaged pad cannot break the view nor cost the rest.
      merge: (stored, current) => {
        const merged = checkedMerge(stored, current);
        const banks = merged.banks === current.banks ? merged.banks : merged.banks.map(repairBank);
        const bankMeta =
          merged.bankMeta === current.bankMeta ? merged.bankMeta : repairBankMeta(merged.bankMeta);
        const activeBank = merged.activeBank < Math.max(banks.length, PAD_NUM_BANKS) ? merged.activeBank : 0;
        return { ...merged, banks, bankMeta, activeBank };
      },
    },
  ),
);
