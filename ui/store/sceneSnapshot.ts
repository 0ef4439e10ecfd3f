// What a scene keeps of the pads: the records the save and update of a scene write.
import { PAD_BANK_SIZE, type Bank, type BankMeta, type Pad } from './pads';
import type { NewScene } from './scenes';

/** A pad reduced to the seven fields a scene keeps, in their stored order. */
export function padSnapshot({ id, label, color, icon, mode, source, settings }: Pad): Pad {
  return { id, label, color, icon, mode, source, settings } as Pad;
}

export interface PadsSnapshot {
  banks: readonly Bank[];
  activeBank: number;
  bankMeta: BankMeta;
}

/** The part of a scene that holds the pads: the active bank, every bank and the bank names. */
export function snapshotPads({ banks, activeBank, bankMeta }: PadsSnapshot) {
  const first = (bank: Bank) => (Array.isArray(bank) ? bank.slice(0, PAD_BANK_SIZE).map(padSnapshot) : []);
  const active = banks[activeBank];
  return { pads: active ? first(active) : [], banks: banks.map(first), bankMeta };
}

/** The scene the header's save button adds. */
export function newSceneFromPads(pads: PadsSnapshot, now = Date.now()): NewScene {
  const { pads: activePads, banks, bankMeta } = snapshotPads(pads);
  return {
    id: `scene-${now}`,
    name: 'Custom Scene',
    description: 'User-created scene',
    icon: '\u2728',
    color: '#3B82F6',
    category: 'Custom',
    pads: activePads,
    banks,
    bankMeta,
    tracks: [],
    shortcuts: {},
  };
}
