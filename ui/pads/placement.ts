// Where dropped or picked files land on a bank, and the pad source each one becomes.
import { DEFAULT_PAD_SETTINGS } from '../audio/engine';
import { padLabel, type Pad, type UserPadSource } from '../store/pads';

const isEmpty = (pad: Pad | undefined) => !!pad && pad.source?.kind !== 'user';

/**
 * The positions that `count` files take, in order. The first is `given`, else the armed Load target, else
 * the first empty pad; one that holds no pad becomes the first empty pad, or 0 when none is empty. Each next
 * file takes the first position behind the current one that was empty at the start, else the one after
 * it, never passing the last pad (where every remaining file lands in turn).
 */
export function placementPositions(
  bank: readonly Pad[],
  count: number,
  given?: number | null,
  loadTarget?: number | null,
): number[] {
  if (count <= 0 || bank.length === 0) return [];
  const firstEmpty = bank.findIndex((pad) => isEmpty(pad));
  let at = given ?? loadTarget ?? firstEmpty;
  if (!Number.isInteger(at) || !bank[at]) at = firstEmpty >= 0 ? firstEmpty : 0;
  const emptyAtStart = bank.map((pad) => isEmpty(pad));
  const positions = [at];
  while (positions.length < count) {
    const behind = emptyAtStart.findIndex((empty, i) => empty && i > at);
    at = behind >= 0 ? behind : Math.min(at + 1, bank.length - 1);
    positions.push(at);
  }
  return positions;
}

/** The file name without its last extension. */
export const fileStem = (name: string) => {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
};

/** The source, label and colour a file gives a pad; its mode, icon and settings stay. */
export function loadedPadPatch(
  file: { name: string; size: number; type: string },
  dataUrl: string,
  now: Date = new Date(),
): Pick<Pad, 'source' | 'label' | 'color'> {
  const name = fileStem(file.name);
  const source: UserPadSource = {
    kind: 'user',
    name,
    dataUrl,
    duration: 0,
    size: `${Math.max(1, Math.round(file.size / 1024))} KB`,
    date: now.toISOString(),
    badge: file.type || 'audio',
  };
  return { source, label: name, color: '#22D3EE' };
}

/** What Clear Pad makes of the pad at `position`: a fresh empty pad that keeps its id. */
export function clearedPadPatch(position: number): Partial<Pad> {
  return {
    source: { kind: 'empty' },
    label: padLabel(position + 1),
    color: '#3B82F6',
    icon: '•',
    mode: 'one_shot',
    settings: { ...DEFAULT_PAD_SETTINGS },
  };
}

/** The move a drag of sortable item `dragged` onto item `over` makes ("pad-<id>"), or null for none. */
export function reorderMove(
  pads: readonly Pad[],
  dragged: string | number,
  over: string | number | undefined,
): { from: number; to: number } | null {
  if (over === undefined || dragged === over) return null;
  const from = pads.findIndex((p) => `pad-${p.id}` === dragged);
  const to = pads.findIndex((p) => `pad-${p.id}` === over);
  return from < 0 || to < 0 ? null : { from, to };
}
