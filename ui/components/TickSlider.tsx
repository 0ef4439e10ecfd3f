import type { ComponentProps } from 'react';
import { rangeFraction } from './knobMath';
import { classNames } from './utils';

export type SliderAccent = 'blue' | 'cyan' | 'danger' | 'warning' | 'success';

const ACCENTS: Record<string, string> = {
  blue: 'accent-primary',
  cyan: 'accent-cyan-accent',
  danger: 'accent-danger',
  warning: 'accent-warning',
  success: 'accent-success',
};

const HANDLE_WIDTH = 20;

/** Left edge of the drawn handle (and end of the fill): over the native thumb at every value. */
export function sliderOffset(value: number, min: number, max: number): string {
  const u = rangeFraction(value, min, max);
  return `calc(${100 * u}% - ${u * HANDLE_WIDTH}px)`;
}

export type TickSliderProps = Omit<ComponentProps<'input'>, 'value' | 'min' | 'max' | 'step' | 'onChange'> & {
  value: number;
  min: number;
  max: number;
  step?: number;
  onChange: (value: number) => void;
  className?: string;
  showValue?: boolean;
  formatValue?: (value: number) => string;
  accent?: SliderAccent;
};

const COLUMNS = Array.from({ length: 11 }, (_, i) => i);

/** A horizontal slider drawn over a transparent native range input, which takes all the input. */
export function TickSlider({
  value,
  min,
  max,
  step = 1,
  onChange,
  className,
  showValue,
  formatValue,
  accent = 'blue',
  ...rest
}: TickSliderProps) {
  const offset = sliderOffset(value, min, max);
  return (
    <div className={classNames('flex items-center gap-2 w-full', className)}>
      <div className="relative flex-1 h-8 flex items-center mx-1">
        <div className="absolute inset-x-[10px] inset-y-0 flex justify-between items-center pointer-events-none z-0 opacity-50 mix-blend-overlay">
          {COLUMNS.map((i) => {
            const tick = classNames('w-[1.5px] bg-white', i % 5 === 0 ? 'h-2.5' : 'h-1.5');
            return (
              <div key={i} className="flex flex-col justify-between h-full py-[2px]">
                <div className={tick} />
                <div className={tick} />
              </div>
            );
          })}
        </div>
        <div className="absolute inset-x-1.5 h-2 bg-[#05080f] rounded-full border border-black shadow-[inset_0_2px_4px_rgba(0,0,0,0.6)] z-0" />
        <div
          className="absolute h-1.5 mt-[3px] rounded-full bg-primary shadow-[0_0_8px_var(--tw-shadow-color)] shadow-primary/50 ml-2.5"
          style={{ width: offset }}
          data-part="fill"
        />
        <input
          type="range"
          min={min}
          max={max}
          step={step}
          value={value}
          onChange={(event) => onChange(parseFloat(event.target.value))}
          className={classNames(
            'absolute inset-0 w-full h-full opacity-0 cursor-pointer z-10 appearance-none bg-transparent',
            '[&::-webkit-slider-thumb]:appearance-none [&::-webkit-slider-thumb]:w-5 [&::-webkit-slider-thumb]:h-8 [&::-webkit-slider-thumb]:cursor-pointer',
            Object.hasOwn(ACCENTS, accent) && ACCENTS[accent],
          )}
          {...rest}
        />
        <div
          className="absolute h-8 w-5 rounded shadow-[0_4px_6px_rgba(0,0,0,0.8),inset_0_1px_rgba(255,255,255,0.3)] pointer-events-none flex justify-center items-center bg-gradient-to-b from-primary-highlight to-primary border border-white/20 z-0"
          style={{ left: offset }}
          data-part="handle"
        >
          <div className="flex gap-[2px] h-4">
            <div className="w-[1px] h-full bg-black/20" />
            <div className="w-[2px] h-full bg-white shadow-[0_0_3px_rgba(255,255,255,0.8)] rounded-full" />
            <div className="w-[1px] h-full bg-black/20" />
          </div>
        </div>
      </div>
      {showValue && (
        <span className="text-xs font-mono text-slate-300 min-w-[3rem] text-right">
          {formatValue ? formatValue(value) : value}
        </span>
      )}
    </div>
  );
}
