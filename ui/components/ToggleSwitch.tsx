import { classNames } from './utils';

export interface ToggleSwitchProps {
  on: boolean;
  onChange: (on: boolean) => void;
  label?: string;
  size?: 'md' | 'sm';
  className?: string;
}

const SIZES = {
  md: { track: 'w-9 h-5', thumb: 'h-4 w-4', shift: 'translate-x-4' },
  sm: { track: 'w-7 h-4', thumb: 'h-3 w-3', shift: 'translate-x-3' },
};

/** An on/off switch; a click reports the opposite of `on` and changes nothing by itself. */
export function ToggleSwitch({ on, onChange, label, size = 'md', className }: ToggleSwitchProps) {
  const dims = size === 'sm' ? SIZES.sm : SIZES.md;
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      className={classNames('inline-flex items-center gap-2 group', className)}
      onClick={() => onChange(!on)}
    >
      <span
        className={classNames(
          'relative rounded-full transition-colors border',
          dims.track,
          on ? 'bg-primary border-primary-secondary' : 'bg-bg-elevated border-border',
          'group-hover:border-primary-secondary/70',
        )}
      >
        <span
          className={classNames(
            'absolute top-0.5 left-0.5 rounded-full bg-white shadow transition-transform',
            dims.thumb,
            on && dims.shift,
          )}
        />
      </span>
      {label && <span className="text-sm text-slate-300">{label}</span>}
    </button>
  );
}
