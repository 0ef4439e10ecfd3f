// The questions asked before a bank's pads are destroyed.
import { useDialog } from '../app/Dialog';
import { Button } from '../components/Button';

function Choice({ confirm, onConfirm }: { confirm: string; onConfirm: () => void }) {
  const { close } = useDialog.getState();
  return (
    <div className="flex justify-end gap-2 pt-2">
      <Button variant="secondary" onClick={() => close()}>
        Cancel
      </Button>
      <Button
        variant="danger"
        onClick={() => {
          onConfirm();
          close();
        }}
      >
        {confirm}
      </Button>
    </div>
  );
}

export function askClearBank(bankIndex: number, clear: () => void): void {
  useDialog.getState().show({
    title: `Clear Bank ${bankIndex + 1}?`,
    content: (
      <div className="space-y-3 text-sm text-slate-300">
        <p>All 16 pads in this bank will be reset.</p>
        <Choice confirm="Clear" onConfirm={clear} />
      </div>
    ),
    size: 'sm',
  });
}

/** Removing a bank that holds loaded pads asks first; an empty bank goes at once. */
export function askDeleteBank(caption: string, loaded: number, remove: () => void): void {
  if (loaded === 0) {
    remove();
    return;
  }
  useDialog.getState().show({
    title: `Delete ${caption}?`,
    content: (
      <div className="space-y-3 text-sm text-slate-300">
        <p>{`${loaded} loaded ${loaded === 1 ? 'pad' : 'pads'} in this bank will be removed.`}</p>
        <Choice confirm="Delete" onConfirm={remove} />
      </div>
    ),
    size: 'sm',
  });
}
