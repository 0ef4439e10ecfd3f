import { useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';
import { fitMenu } from './placement';

export interface PopoverProps {
  onClose: () => void;
  children?: ReactNode;
}

// Content that the caller fixed to the window (a menu at the pointer) is shifted back inside it: upwards
// when it would pass the bottom edge, then clamped on both axes.
function keepInWindow(wrapper: HTMLElement) {
  for (const el of wrapper.children) {
    if (!(el instanceof HTMLElement) || getComputedStyle(el).position !== 'fixed') continue;
    el.style.translate = '';
    const drawn = el.getBoundingClientRect();
    const fitted = fitMenu(
      drawn,
      { top: drawn.top, bottom: drawn.top },
      { width: window.innerWidth, height: window.innerHeight },
    );
    const dx = fitted.left - drawn.left;
    const dy = fitted.top - drawn.top;
    if (dx || dy) el.style.translate = `${dx}px ${dy}px`;
  }
}

/** Shows its children until a press outside them or the Escape key, then calls onClose. */
export function Popover({ onClose, children }: PopoverProps) {
  const wrapper = useRef<HTMLDivElement>(null);

  useEffect(() => {
    // Events older than the popover (the press that opened it) never close it. A new event's time stamp
    // reads the same clock as the events dispatched to the page.
    const shownAt = new Event('shown').timeStamp;
    const onPress = (event: MouseEvent) => {
      if (event.timeStamp < shownAt) return;
      if (wrapper.current && !wrapper.current.contains(event.target as Node)) onClose();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    document.addEventListener('mousedown', onPress);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress);
      document.removeEventListener('keydown', onKey);
    };
  }, [onClose]);

  useLayoutEffect(() => {
    if (wrapper.current) keepInWindow(wrapper.current);
  });

  return <div ref={wrapper}>{children}</div>;
}
