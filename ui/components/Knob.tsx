import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from 'react';
import {
  ARC_LENGTH,
  ARC_RADIUS,
  CIRCUMFERENCE,
  knobAngle,
  knobDragValue,
  rangeFraction,
  type DragOrigin,
} from './knobMath';
import { classNames } from './utils';

export interface KnobProps {
  value: number;
  min: number;
  max: number;
  step?: number;
  onChange: (value: number) => void;
  size?: number;
  className?: string;
  label?: string;
  format?: (value: number) => string | null | undefined;
  onDoubleClick?: () => void;
}

const oneDecimal = (v: number) => v.toFixed(1);

/** A rotary dial set by dragging up or down; draws the value it is given and reports drags through onChange. */
export function Knob({
  value,
  min,
  max,
  step = 0.01,
  onChange,
  size = 56,
  className,
  label,
  format = oneDecimal,
  onDoubleClick,
}: KnobProps) {
  const [dragging, setDragging] = useState(false);
  const origin = useRef<DragOrigin>({ startY: 0, startVal: 0 });
  const latest = useRef({ onChange, min, max, step });
  useEffect(() => {
    latest.current = { onChange, min, max, step };
  });

  useEffect(() => {
    if (!dragging) return;
    const onMove = (event: MouseEvent) => {
      const { onChange: report, min: lo, max: hi, step: grid } = latest.current;
      report(knobDragValue(origin.current, event.clientY, lo, hi, grid));
    };
    const onUp = () => setDragging(false);
    window.addEventListener('mousemove', onMove);
    window.addEventListener('mouseup', onUp);
    return () => {
      window.removeEventListener('mousemove', onMove);
      window.removeEventListener('mouseup', onUp);
    };
  }, [dragging]);

  const onMouseDown = (event: ReactMouseEvent) => {
    origin.current = { startY: event.clientY, startVal: value };
    setDragging(true);
  };

  const p = rangeFraction(value, min, max);
  const compact = size < 30;
  const stroke = compact ? 10 : 6;
  const text = format(value);
  const animate = dragging ? 'none' : undefined;

  return (
    <div className={classNames('flex flex-col items-center gap-2.5', className)}>
      <div
        className="relative group cursor-ns-resize rounded-full outline-none"
        style={{ width: size, height: size }}
        onMouseDown={onMouseDown}
        onDoubleClick={onDoubleClick}
        data-dragging={dragging || undefined}
      >
        <svg
          viewBox="0 0 100 100"
          className={classNames(
            'absolute pointer-events-none rotate-[135deg]',
            compact
              ? 'inset-[-10%] w-[120%] h-[120%] drop-shadow-[0_0_2px_var(--tw-shadow-color)]'
              : 'inset-[-15%] w-[130%] h-[130%] drop-shadow-[0_0_4px_var(--tw-shadow-color)] shadow-primary/30',
          )}
        >
          <circle
            cx="50"
            cy="50"
            r={ARC_RADIUS}
            fill="none"
            strokeLinecap="round"
            strokeWidth={stroke}
            strokeDasharray={`${ARC_LENGTH} ${CIRCUMFERENCE}`}
            className="stroke-bg-elevated transition-colors group-hover:stroke-bg-elevated/80"
          />
          <circle
            cx="50"
            cy="50"
            r={ARC_RADIUS}
            fill="none"
            strokeLinecap="round"
            strokeWidth={stroke}
            strokeDasharray={`${ARC_LENGTH} ${CIRCUMFERENCE}`}
            strokeDashoffset={ARC_LENGTH - ARC_LENGTH * p}
            className="stroke-primary"
            style={{ transition: animate ?? 'stroke-dashoffset 0.1s ease-out' }}
            data-part="value-arc"
          />
        </svg>
        <div
          className={classNames(
            'absolute inset-0 rounded-full bg-gradient-to-br from-primary-highlight to-primary border border-white/20 transition-all group-hover:brightness-110',
            compact
              ? 'shadow-[0_2px_4px_rgba(0,0,0,0.5),inset_0_1px_2px_rgba(255,255,255,0.2)]'
              : 'shadow-[0_4px_10px_rgba(0,0,0,0.6),inset_0_2px_4px_rgba(255,255,255,0.2)]',
          )}
        />
        <div className="absolute inset-[2px] rounded-full bg-gradient-to-b from-white/20 to-black/20 shadow-inner pointer-events-none" />
        <div
          className="absolute inset-0 rounded-full transition-transform"
          style={{ transform: `rotate(${knobAngle(p)}deg)`, transitionDuration: dragging ? '0s' : '0.1s' }}
          data-part="rotor"
        >
          <div
            className={classNames(
              'absolute top-[12%] left-1/2 -translate-x-1/2 rounded-full bg-white shadow-[0_0_6px_rgba(255,255,255,0.6)]',
              compact ? 'w-[2.5px] h-[2.5px]' : 'w-1 h-1',
            )}
          />
        </div>
      </div>
      {(label || text) && (
        <div className="flex flex-col items-center select-none mt-1">
          {label && (
            <span className="text-[10px] font-bold text-slate-400 uppercase tracking-widest">{label}</span>
          )}
          {text && <span className="text-[11px] font-mono text-primary-highlight mt-0.5">{text}</span>}
        </div>
      )}
    </div>
  );
}
