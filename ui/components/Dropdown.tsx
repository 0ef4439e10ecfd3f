import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type MouseEvent as ReactMouseEvent,
  type ReactNode,
} from 'react';
import { dropdownPosition, fitMenu, type Point } from './placement';
import { classNames } from './utils';

export interface DropdownProps {
  trigger: (open: boolean) => ReactNode;
  children: (close: () => void) => ReactNode;
  align?: string;
  className?: string;
  triggerEvent?: 'click' | 'contextmenu';
}

/**
 * A menu opened by a click or a right click on its trigger. It closes on a press outside, on a click of an
 * entry carrying `data-close`, through the close callback, or on the trigger's event again. The menu is
 * placed below the trigger (or at the pointer) and kept inside the window, opening upwards near the bottom.
 */
export function Dropdown({
  trigger,
  children,
  align = 'right',
  className,
  triggerEvent = 'click',
}: DropdownProps) {
  const [open, setOpen] = useState(false);
  const [position, setPosition] = useState<Point>({ top: 0, left: 0 });
  const wrapper = useRef<HTMLDivElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  // What the menu hangs from, and whether the drawn menu still has to be fitted into the window.
  const anchor = useRef({ top: 0, bottom: 0 });
  const unfitted = useRef(false);

  const close = () => setOpen(false);

  const onTrigger = (event: ReactMouseEvent<HTMLDivElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    if (triggerEvent === 'contextmenu') {
      event.preventDefault();
      anchor.current = { top: event.clientY, bottom: event.clientY };
    } else {
      anchor.current = { top: box.top, bottom: box.bottom };
    }
    setPosition(dropdownPosition(triggerEvent, align, box, { x: event.clientX, y: event.clientY }));
    unfitted.current = true;
    setOpen((was) => !was);
  };

  useLayoutEffect(() => {
    if (!open || !menu.current || !unfitted.current) return;
    unfitted.current = false;
    const drawn = menu.current.getBoundingClientRect();
    const fitted = fitMenu(drawn, anchor.current, { width: window.innerWidth, height: window.innerHeight });
    if (fitted.top !== drawn.top || fitted.left !== drawn.left) {
      setPosition((p) => ({ top: p.top + fitted.top - drawn.top, left: p.left + fitted.left - drawn.left }));
    }
  }, [open, position]);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (wrapper.current && !wrapper.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  const onMenuClick = (event: ReactMouseEvent<HTMLDivElement>) => {
    const entry = (event.target as Element).closest?.('[data-close]');
    if (entry && event.currentTarget.contains(entry)) setOpen(false);
  };

  const listen =
    triggerEvent === 'click'
      ? { onClick: onTrigger }
      : triggerEvent === 'contextmenu'
        ? { onContextMenu: onTrigger }
        : {};

  return (
    <div ref={wrapper} className={classNames('inline-block', className)}>
      <div className="h-full w-full" {...listen}>
        {trigger(open)}
      </div>
      {open && (
        <div
          ref={menu}
          className="fixed z-[9999] mt-1 min-w-[12rem] surface shadow-xl py-1 animate-fade-in"
          style={{ top: position.top, left: position.left }}
          onClick={onMenuClick}
        >
          {children(close)}
        </div>
      )}
    </div>
  );
}

export interface MenuItemProps {
  onClick?: (event: ReactMouseEvent<HTMLButtonElement>) => void;
  icon?: ReactNode;
  children?: ReactNode;
  danger?: boolean;
  className?: string;
}

/** A menu entry; inside a Dropdown it closes the menu after its own handler has run. */
export function MenuItem({ onClick, icon, children, danger, className }: MenuItemProps) {
  return (
    <button
      type="button"
      data-close=""
      onClick={onClick}
      className={classNames(
        'w-full text-left px-3 py-1.5 text-sm flex items-center gap-2 transition-colors',
        danger ? 'text-danger hover:bg-danger/15' : 'text-slate-200 hover:bg-bg-elevated',
        className,
      )}
    >
      {icon}
      {children}
    </button>
  );
}

/** A 1-pixel divider line between menu entries. */
export function MenuSeparator() {
  return <div className="my-1 h-px bg-border" />;
}
