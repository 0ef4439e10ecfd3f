// A square transport button with its tooltip.
import type { ReactNode } from 'react';
import { Tooltip } from '../components/Tooltip';

export interface TransportButtonProps {
  label: string;
  onClick: () => void;
  children?: ReactNode;
}

export function TransportButton({ label, onClick, children }: TransportButtonProps) {
  return (
    <Tooltip label={label}>
      <button
        type="button"
        aria-label={label}
        onClick={onClick}
        className="flex h-11 w-11 items-center justify-center rounded-lg border border-border bg-bg-card text-slate-200 shadow-inner-elevated transition-all hover:border-primary hover:bg-bg-elevated active:scale-95"
      >
        {children}
      </button>
    </Tooltip>
  );
}
