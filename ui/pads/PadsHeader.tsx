import { Button } from '../components/Button';
import { Icons } from '../components/Icons';

export interface PadsHeaderProps {
  /** Loaded pads of the active bank, and its size. */
  loaded: number;
  size: number;
  activeBank: number;
  onEdit: () => void;
  onClear: () => void;
}

/** The view's title line: the loaded count, Edit, Clear and the active bank's number. */
export function PadsHeader({ loaded, size, activeBank, onEdit, onClear }: PadsHeaderProps) {
  return (
    <div className="flex items-center justify-between">
      <div className="flex items-baseline gap-3">
        <h2 className="text-lg font-bold text-slate-100">SFX Pads</h2>
        <span className="text-xs font-mono text-mute-400" data-part="loaded-count">
          {`${loaded}/${size} loaded`}
        </span>
      </div>
      <div className="flex items-center gap-2">
        <Button size="sm" variant="ghost" onClick={onEdit}>
          <Icons.Edit size={14} /> Edit
        </Button>
        <Button size="sm" variant="ghost" onClick={onClear}>
          <Icons.Trash size={14} /> Clear
        </Button>
        <span className="text-xs font-semibold text-mute-400" data-part="bank-number">
          {`Bank ${activeBank + 1}`}
        </span>
      </div>
    </div>
  );
}
