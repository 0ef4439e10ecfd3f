// A drag handle that reports pointer movement (not position) while its button is held.
import { useEffect, useLayoutEffect, useRef, type MouseEvent as ReactMouseEvent } from 'react';
import { classNames } from '../components/utils';

export interface ResizerProps {
  onResize: (movement: number) => void;
  orientation?: string;
  className?: string;
}

export function Resizer({ onResize, orientation = 'vertical', className }: ResizerProps) {
  const vertical = orientation === 'vertical';
  // The latest callback, so the document listeners can stay in place for the whole drag.
  const report = useRef(onResize);
  useLayoutEffect(() => {
    report.current = onResize;
  });
  const endDrag = useRef<(() => void) | null>(null);

  useEffect(() => () => endDrag.current?.(), []);

  const start = (e: ReactMouseEvent) => {
    endDrag.current?.();
    let last = vertical ? e.clientX : e.clientY;
    const body = document.body.style;
    body.cursor = vertical ? 'col-resize' : 'row-resize';
    body.userSelect = 'none';
    const move = (ev: MouseEvent) => {
      const now = vertical ? ev.clientX : ev.clientY;
      const movement = now - last;
      last = now;
      report.current(movement);
    };
    const up = () => endDrag.current?.();
    endDrag.current = () => {
      body.cursor = '';
      body.userSelect = '';
      document.removeEventListener('mousemove', move);
      document.removeEventListener('mouseup', up);
      endDrag.current = null;
    };
    document.addEventListener('mousemove', move);
    document.addEventListener('mouseup', up);
  };

  return (
    <div
      data-resizer={vertical ? 'vertical' : 'horizontal'}
      className={classNames(
        'shrink-0 select-none transition-colors relative z-10',
        vertical
          ? 'w-3 cursor-col-resize -mx-1 bg-clip-content px-1'
          : 'h-3 cursor-row-resize -my-1 bg-clip-content py-1',
        'hover:bg-primary/30',
        className,
      )}
      onMouseDown={start}
    />
  );
}
