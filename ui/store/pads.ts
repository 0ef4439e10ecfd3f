// The pads store's state and its stored form; the pad actions join it with the pads.
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { persisted } from './persist';

export const PAD_BANK_SIZE = 16;
export const PAD_NUM_BANKS = 4;

export type PadMode = 'one_shot' | 'hold' | 'loop' | 'kill' | 'drop';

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

export interface PadSettings {
  volume: number;
  pitch: number;
  pan: number;
  reverb: number;
  fadeIn: number;
  fadeOut: number;
  attack: number;
  release: number;
  startOffset: number;
  endOffset?: number;
}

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

export interface PadsState {
  banks: Bank[];
  bankMeta: Record<string, { name?: string }>;
  activeBank: number;
  selectedPad: number;
}

const freshSettings = (): PadSettings => ({
  volume: 0.85,
  pitch: 1,
  pan: 0,
  reverb: 0,
  fadeIn: 0,
  fadeOut: 0,
  attack: 0,
  release: 0,
  startOffset: 0,
});

export const createBank = (count: number = PAD_BANK_SIZE): Bank =>
  Array.from({ length: count }, (_, id) => ({
    id,
    source: { kind: 'empty' },
    label: `Pad ${String(id + 1).padStart(2, '0')}`,
    color: '#3B82F6',
    icon: '•',
    mode: 'one_shot',
    settings: freshSettings(),
  }));

/** The pad as it is stored: a user source loses its `peaks`. */
export function withoutPeaks(pad: Pad): Pad {
  if (pad?.source?.kind !== 'user' || !('peaks' in pad.source)) return pad;
  // eslint-disable-next-line @typescript-eslint/no-unused-vars
  const { peaks, ...source } = pad.source;
  return { ...pad, source };
}

export const usePads = create<PadsState>()(
  persist(
    () => ({
      banks: Array.from({ length: PAD_NUM_BANKS }, () => createBank()),
      bankMeta: {},
      activeBank: 0,
      selectedPad: 0,
    }),
    persisted<PadsState, Pick<PadsState, 'banks' | 'bankMeta' | 'activeBank'>>('halvix-pads-v3', {
      partialize: ({ banks, bankMeta, activeBank }) => ({
        banks: banks.map((bank) => bank.map(withoutPeaks)),
        bankMeta,
        activeBank,
      }),
    }),
  ),
);
