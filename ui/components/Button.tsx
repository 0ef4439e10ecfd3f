import type { ComponentPropsWithRef } from 'react';
import { classNames } from './utils';

export type ButtonVariant = 'primary' | 'secondary' | 'ghost' | 'danger' | 'outline';
export type ButtonSize = 'sm' | 'md' | 'lg' | 'icon';

const VARIANTS: Record<string, string> = {
  primary: 'bg-primary-fill text-white hover:brightness-110 shadow-glow focus:ring-primary/50',
  secondary: 'bg-bg-elevated text-slate-200 hover:bg-border border border-border',
  ghost: 'bg-transparent text-slate-300 hover:bg-bg-elevated hover:text-white',
  // Red 600: white reads on it, and on its hover (700); the danger red itself gives 3.8:1.
  danger: 'bg-red-600 text-white hover:bg-red-700',
  outline: 'bg-transparent text-slate-200 border border-border hover:bg-bg-elevated',
};

const SIZES: Record<string, string> = {
  sm: 'h-7 px-2.5 text-xs gap-1.5',
  md: 'h-8 px-3 text-sm gap-2',
  lg: 'h-10 px-4 text-sm gap-2',
  icon: 'h-8 w-8 p-0',
};

export type ButtonProps = ComponentPropsWithRef<'button'> & { variant?: ButtonVariant; size?: ButtonSize };

/** The styled push button; every prop but variant, size and className goes to the native button. */
export function Button({ variant = 'secondary', size = 'md', className, ...rest }: ButtonProps) {
  return (
    <button
      className={classNames(
        'inline-flex items-center justify-center rounded-md font-medium transition-colors transition-shadow',
        'focus:outline-none focus:ring-2 disabled:opacity-50 disabled:pointer-events-none',
        Object.hasOwn(VARIANTS, variant) && VARIANTS[variant],
        Object.hasOwn(SIZES, size) && SIZES[size],
        className,
      )}
      {...rest}
    />
  );
}
