import {
  cloneElement,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type MouseEvent as ReactMouseEvent,
  type ReactElement,
  type ReactNode,
} from 'react';
import { createPortal } from 'react-dom';
import { keepInWindow } from './keepInWindow';
import { tooltipPosition, type TooltipSide } from './placement';
import { classNames } from './utils';

export interface TooltipOptions {
  side?: TooltipSide;
  delay?: number;
}

/**
 * The page's own tooltip for any element: spread `target` on it and render `bubble` beside it. The bubble
 * shows after the pointer has rested `delay` ms, is kept inside the window, and goes on leave, on a press
 * and when its element leaves the page (a removed element sends no leave). It is drawn over everything, so
 * no scrolling or moved container clips it.
 */
export function useTooltip(label: string, { side = 'top', delay = 250 }: TooltipOptions = {}) {
  const [bubble, setBubble] = useState<ReturnType<typeof tooltipPosition> | null>(null);
  const element = useRef<HTMLElement | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const bubbleRef = useRef<HTMLDivElement>(null);

  useEffect(() => () => clearTimeout(timer.current), []);
  // A bubble at the window's edge (a button by the sidebar) is moved in, not cut.
  useLayoutEffect(() => {
    if (bubble && bubbleRef.current) keepInWindow(bubbleRef.current);
  }, [bubble]);
  useEffect(() => {
    if (!bubble) return;
    const observer = new MutationObserver(() => {
      if (!element.current?.isConnected) setBubble(null);
    });
    observer.observe(document.body, { childList: true, subtree: true });
    return () => observer.disconnect();
  }, [bubble]);

  const hide = () => {
    clearTimeout(timer.current);
    setBubble(null);
  };
  const target = {
    onMouseEnter: (event: ReactMouseEvent<HTMLElement>) => {
      element.current = event.currentTarget;
      clearTimeout(timer.current);
      timer.current = setTimeout(() => {
        const el = element.current;
        if (el?.isConnected) setBubble(tooltipPosition(side, el.getBoundingClientRect()));
      }, delay);
    },
    onMouseLeave: hide,
    onMouseDown: hide,
  };

  const shown =
    bubble && label
      ? createPortal(
          <div
            ref={bubbleRef}
            role="tooltip"
            className="fixed z-[9999] px-2 py-1 rounded-md text-xs font-medium whitespace-nowrap bg-bg-elevated border border-border text-slate-200 shadow-lg pointer-events-none animate-fade-in"
            style={{ top: bubble.top, left: bubble.left, transform: bubble.transform }}
          >
            {label}
          </div>,
          document.body,
        )
      : null;
  return { target, bubble: shown };
}

export interface TooltipProps extends TooltipOptions {
  label: string;
  children?: ReactNode;
  className?: string;
}

/** A one-line bubble shown after the pointer has rested on the wrapped element for `delay` ms. */
export function Tooltip({ label, children, side = 'top', delay = 250, className }: TooltipProps) {
  const { target, bubble } = useTooltip(label, { side, delay });
  return (
    <div className={classNames('relative inline-flex', className)} {...target}>
      {children}
      {bubble}
    </div>
  );
}

type TipTarget = ReactElement<{
  onMouseEnter?: (event: ReactMouseEvent<HTMLElement>) => void;
  onMouseLeave?: (event: ReactMouseEvent<HTMLElement>) => void;
  onMouseDown?: (event: ReactMouseEvent<HTMLElement>) => void;
}>;

/**
 * The page's tooltip on its one child element itself, with no wrapper around it (a child placed absolutely
 * or sized by its row stays as it is); the child's own pointer handlers still run.
 */
export function Tip({
  label,
  side,
  delay,
  children,
}: TooltipOptions & { label: string; children: TipTarget }) {
  const { target, bubble } = useTooltip(label, { side, delay });
  const own = children.props;
  return (
    <>
      {cloneElement(children, {
        onMouseEnter: (event: ReactMouseEvent<HTMLElement>) => {
          own.onMouseEnter?.(event);
          target.onMouseEnter(event);
        },
        onMouseLeave: (event: ReactMouseEvent<HTMLElement>) => {
          own.onMouseLeave?.(event);
          target.onMouseLeave();
        },
        onMouseDown: (event: ReactMouseEvent<HTMLElement>) => {
          own.onMouseDown?.(event);
          target.onMouseDown();
        },
      })}
      {bubble}
    </>
  );
}
