import { useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';
import { keepInWindow } from './keepInWindow';

export interface PopoverProps {
  onClose: () => void;
  children?: ReactNode;
}

// Content that the caller fixed to the window (a menu at the pointer) is shifted back inside it.
function keepChildrenInWindow(wrapper: HTMLElement) {
  for (const el of wrapper.children)
    if (el instanceof HTMLElement && getComputedStyle(el).position === 'fixed') keepInWindow(el);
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
    if (wrapper.current) keepChildrenInWindow(wrapper.current);
  });

  return <div ref={wrapper}>{children}</div>;
}
