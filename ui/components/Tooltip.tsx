import { useEffect, useRef, useState, type ReactNode } from 'react';
import { tooltipPosition, type TooltipSide } from './placement';
import { classNames } from './utils';

export interface TooltipProps {
  label: string;
  children?: ReactNode;
  side?: TooltipSide;
  delay?: number;
  className?: string;
}

/** A one-line bubble shown after the pointer has rested on the wrapped element for `delay` ms. */
export function Tooltip({ label, children, side = 'top', delay = 250, className }: TooltipProps) {
  const [bubble, setBubble] = useState<ReturnType<typeof tooltipPosition> | null>(null);
  const wrapper = useRef<HTMLDivElement>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(timer.current), []);

  const onEnter = () => {
    clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      if (wrapper.current) setBubble(tooltipPosition(side, wrapper.current.getBoundingClientRect()));
    }, delay);
  };

  const onLeave = () => {
    clearTimeout(timer.current);
    setBubble(null);
  };

  return (
    <div
      ref={wrapper}
      className={classNames('relative inline-flex', className)}
      onMouseEnter={onEnter}
      onMouseLeave={onLeave}
    >
      {children}
      {bubble && (
        <div
          role="tooltip"
          className="fixed z-[9999] px-2 py-1 rounded-md text-xs font-medium whitespace-nowrap bg-bg-elevated border border-border text-slate-200 shadow-lg pointer-events-none animate-fade-in"
          style={{ top: bubble.top, left: bubble.left, transform: bubble.transform }}
        >
          {label}
        </div>
      )}
    </div>
  );
}
