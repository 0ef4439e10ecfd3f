import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { classNames } from './utils';

export interface MarqueeProps {
  children?: ReactNode;
  className?: string;
  enableScroll?: boolean;
}

/** Text wider than its box by more than this many pixels scrolls; up to it, it is cut silently. */
export const OVERFLOW_SLACK_PX = 2;

const COPY = 'data-marquee-copy';

// Changes the marquee makes itself (adding or dropping the second copy, which repeats the text) must not
// trigger a new test, or an overflow flip could feed itself.
function isOwnChange(record: MutationRecord, block: Element | null): boolean {
  const target = record.target instanceof Element ? record.target : record.target.parentElement;
  if (target?.closest(`[${COPY}]`)) return true;
  if (record.type !== 'childList' || record.target !== block) return false;
  const nodes = [...record.addedNodes, ...record.removedNodes];
  return nodes.length > 0 && nodes.every((n) => n instanceof Element && n.hasAttribute(COPY));
}

/** One line of text that scrolls endlessly while it does not fit its box. */
export function Marquee({ children, className = '', enableScroll = true }: MarqueeProps) {
  const [overflowing, setOverflowing] = useState(false);
  const outer = useRef<HTMLDivElement>(null);
  const block = useRef<HTMLDivElement>(null);
  const copy = useRef<HTMLSpanElement>(null);

  useLayoutEffect(() => {
    if (!enableScroll) return;
    const test = () => {
      if (!outer.current || !copy.current) return;
      setOverflowing(copy.current.offsetWidth > outer.current.clientWidth + OVERFLOW_SLACK_PX);
    };
    test();
    const timer = setTimeout(test, 100);
    window.addEventListener('resize', test);
    const observer = new MutationObserver((records) => {
      if (records.some((r) => !isOwnChange(r, block.current))) test();
    });
    if (outer.current)
      observer.observe(outer.current, { childList: true, subtree: true, characterData: true });
    return () => {
      clearTimeout(timer);
      window.removeEventListener('resize', test);
      observer.disconnect();
    };
  }, [children, enableScroll]);

  if (!enableScroll) return <div className={classNames('truncate', className)}>{children}</div>;

  return (
    <div ref={outer} className={classNames('overflow-hidden whitespace-nowrap relative w-full', className)}>
      <div ref={block} className={classNames('inline-block', overflowing && 'animate-marquee')}>
        <span ref={copy} className="inline-block">
          {children}
        </span>
        {overflowing && (
          <span {...{ [COPY]: '' }} aria-hidden="true" className="ml-12 inline-block">
            {children}
          </span>
        )}
      </div>
    </div>
  );
}
