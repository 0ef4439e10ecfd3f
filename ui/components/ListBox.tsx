import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
} from 'react';
import { createPortal } from 'react-dom';
import { Icons } from './Icons';
import { isTypedKey, NO_TYPING, stepTo, typeAhead, type TypeAhead } from './listNavigation';
import { fitMenu } from './placement';
import { Tip } from './Tooltip';
import { classNames } from './utils';

export interface ListOption<T> {
  value: T;
  label: string;
}

export interface ListBoxProps<T extends string | number> {
  /** The accessible name of the button and of its list. */
  label: string;
  /** The chosen value; one that no option has shows the placeholder. */
  value: T | null;
  options: readonly ListOption<T>[];
  /** Called with a choice that differs from `value`. */
  onChange: (value: T) => void;
  placeholder?: string;
  /** The button's size, type and colours. */
  className?: string;
  /** Type of the opened list (a mono list for mono values); text-sm by default. */
  listClassName?: string;
  /** The page's tooltip on the button, if any. */
  tooltip?: string;
}

const LIST_MAX_HEIGHT = 288;
const GAP = 4;

/**
 * A themed stand-in for a select: a button showing the choice, and a list in the theme's colours that opens
 * below it (above near the window's foot), kept inside the window. Arrows, Home, End, Enter, Space, Escape
 * and type-ahead work as in a system list; focus goes back to the button when the list closes.
 */
export function ListBox<T extends string | number>({
  label,
  value,
  options,
  onChange,
  placeholder = '',
  className,
  listClassName = 'text-sm',
  tooltip,
}: ListBoxProps<T>) {
  const id = useId();
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(-1);
  const [place, setPlace] = useState({ top: 0, left: 0, minWidth: 0, maxHeight: LIST_MAX_HEIGHT });
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const typed = useRef<TypeAhead>(NO_TYPING);
  // The list is measured once after it is drawn, then moved inside the window.
  const unfitted = useRef(false);
  // Where the button stood when the list was placed: a scroll that leaves it there keeps the list.
  const anchor = useRef({ top: 0, left: 0 });

  const chosen = options.findIndex((o) => o.value === value);
  const labels = options.map((o) => o.label);
  const optionId = (i: number) => `${id}-option-${i}`;

  const show = (at: number) => {
    const box = button.current!.getBoundingClientRect();
    anchor.current = { top: box.top, left: box.left };
    const below = window.innerHeight - box.bottom - 2 * GAP;
    const above = box.top - 2 * GAP;
    setPlace({
      top: box.bottom + GAP,
      left: box.left,
      minWidth: box.width,
      maxHeight: Math.max(Math.min(LIST_MAX_HEIGHT, Math.max(below, above)), 0),
    });
    setActive(at);
    setOpen(true);
    unfitted.current = true;
  };

  const close = (refocus: boolean) => {
    setOpen(false);
    typed.current = NO_TYPING;
    if (refocus) button.current?.focus();
  };

  const choose = (at: number) => {
    const option = options[at];
    close(true);
    if (option && option.value !== value) onChange(option.value);
  };

  // Drawn where it was asked for, then moved inside the window: upwards when the foot would cut it.
  useLayoutEffect(() => {
    if (!open || !list.current || !button.current || !unfitted.current) return;
    unfitted.current = false;
    const drawn = list.current.getBoundingClientRect();
    const box = button.current.getBoundingClientRect();
    const fitted = fitMenu(
      drawn,
      { top: box.top, bottom: box.bottom },
      { width: window.innerWidth, height: window.innerHeight },
    );
    if (fitted.top !== drawn.top || fitted.left !== drawn.left)
      setPlace((p) => ({
        ...p,
        top: p.top + fitted.top - drawn.top,
        left: p.left + fitted.left - drawn.left,
      }));
  }, [open, place.top, place.left]);

  useEffect(() => {
    if (open) list.current?.focus({ preventScroll: true });
  }, [open]);

  // The active option is scrolled into the list's view; the list alone scrolls, never the page.
  useEffect(() => {
    const el = open && active >= 0 ? document.getElementById(optionId(active)) : null;
    const box = list.current;
    if (!el || !box) return;
    if (el.offsetTop < box.scrollTop) box.scrollTop = el.offsetTop;
    else if (el.offsetTop + el.offsetHeight > box.scrollTop + box.clientHeight)
      box.scrollTop = el.offsetTop + el.offsetHeight - box.clientHeight;
  });

  // A press elsewhere, a scroll that moves the button or a new window size closes the list. A scroll that
  // leaves the button where it was (a view's own late scroll event after a tab change) keeps it open.
  useEffect(() => {
    if (!open) return;
    const inside = (target: EventTarget | null) =>
      target instanceof Node && (list.current?.contains(target) || button.current?.contains(target));
    const onPress = (event: MouseEvent) => {
      if (!inside(event.target)) close(false);
    };
    const onScroll = (event: Event) => {
      if (event.target instanceof Node && list.current?.contains(event.target)) return;
      const box = button.current?.getBoundingClientRect();
      const moved =
        !box ||
        Math.abs(box.top - anchor.current.top) > 0.5 ||
        Math.abs(box.left - anchor.current.left) > 0.5;
      if (moved) close(false);
    };
    const onResize = () => close(false);
    document.addEventListener('mousedown', onPress, true);
    document.addEventListener('scroll', onScroll, true);
    window.addEventListener('resize', onResize);
    return () => {
      document.removeEventListener('mousedown', onPress, true);
      document.removeEventListener('scroll', onScroll, true);
      window.removeEventListener('resize', onResize);
    };
  }, [open]);

  const search = (event: ReactKeyboardEvent, from: number) => {
    const found = typeAhead(labels, from, typed.current, event.key, event.timeStamp);
    typed.current = found.typed;
    return found.match;
  };

  const onButtonKey = (event: ReactKeyboardEvent<HTMLButtonElement>) => {
    if (open) return;
    const step = event.key === 'ArrowDown' || event.key === 'ArrowUp' ? chosen : null;
    let at: number | null = null;
    if (event.key === 'Home' || event.key === 'End') at = stepTo(event.key, chosen, options.length);
    else if (step !== null) at = Math.max(step, 0);
    else if (isTypedKey(event) && event.key !== ' ') at = search(event, chosen) ?? Math.max(chosen, 0);
    if (at === null || options.length === 0) return;
    event.preventDefault();
    show(at);
  };

  const onListKey = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    const step = stepTo(event.key, active, options.length);
    if (step !== null) {
      setActive(step);
    } else if (event.key === 'Enter' || (event.key === ' ' && !typed.current.text)) {
      choose(active);
    } else if (event.key === 'Escape' || event.key === 'Tab') {
      close(true);
    } else if (isTypedKey(event)) {
      const match = search(event, active);
      if (match !== null) setActive(match);
    } else {
      return;
    }
    // The list's keys are its own: no shortcut, dialog or view sees them.
    event.preventDefault();
    event.stopPropagation();
  };

  const shown = (
    <button
      ref={button}
      type="button"
      role="combobox"
      aria-label={label}
      aria-haspopup="listbox"
      aria-expanded={open}
      aria-controls={open ? `${id}-list` : undefined}
      className={classNames('inline-flex min-w-0 items-center justify-between gap-1.5 text-left', className)}
      onClick={() => (open ? close(true) : show(Math.max(chosen, 0)))}
      onKeyDown={onButtonKey}
    >
      <span className="truncate">{chosen >= 0 ? options[chosen].label : placeholder}</span>
      <Icons.ChevronDown size={12} className="shrink-0 opacity-80" aria-hidden="true" />
    </button>
  );

  return (
    <>
      {tooltip ? <Tip label={tooltip}>{shown}</Tip> : shown}
      {open &&
        createPortal(
          <div
            ref={list}
            id={`${id}-list`}
            role="listbox"
            aria-label={label}
            tabIndex={-1}
            aria-activedescendant={active >= 0 ? optionId(active) : undefined}
            className={classNames(
              'fixed z-[9999] surface overflow-y-auto py-1 shadow-xl outline-none animate-fade-in',
              listClassName,
            )}
            style={place}
            onKeyDown={onListKey}
            onBlur={(event) => {
              // Focus taken elsewhere closes it; a press of its own button toggles it instead.
              const to = event.relatedTarget;
              if (!(to instanceof Node && (list.current?.contains(to) || button.current?.contains(to))))
                close(false);
            }}
          >
            {options.map((option, i) => (
              <div
                key={String(option.value)}
                id={optionId(i)}
                role="option"
                aria-selected={i === chosen}
                data-value={String(option.value)}
                className={classNames(
                  'flex cursor-pointer items-center gap-2 whitespace-nowrap py-1.5 pl-2 pr-3',
                  i === active ? 'bg-bg-elevated text-slate-100' : 'text-slate-200',
                )}
                onMouseMove={() => i !== active && setActive(i)}
                onClick={() => choose(i)}
              >
                <Icons.Check
                  size={12}
                  aria-hidden="true"
                  className={classNames('shrink-0 text-primary', i !== chosen && 'invisible')}
                />
                {option.label}
              </div>
            ))}
          </div>,
          document.body,
        )}
    </>
  );
}
