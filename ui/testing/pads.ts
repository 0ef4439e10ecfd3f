// A pad with a sound of the operator's, for tests that fire it by key or controller.
import { usePads } from '../store/pads';

/** Gives the pad at `position` of `bank` a user sound in hold mode; answers its voice key. */
export function holdPad(bank: number, position: number): string {
  const { banks, setPad } = usePads.getState();
  const pad = banks[bank][position];
  setPad(bank, pad.id, {
    mode: 'hold',
    source: {
      kind: 'user',
      name: 'x',
      dataUrl: 'blob:x',
      duration: 0,
      size: '1 KB',
      date: '',
      badge: 'audio',
    },
  });
  return `${bank}-${pad.id}`;
}
