import type { ComponentPropsWithRef, ReactNode } from 'react';
import { classNames } from './utils';

export type SearchInputProps = ComponentPropsWithRef<'input'> & { icon?: ReactNode };

/** A text field with an optional icon at its left; `className` goes to the input, not the box. */
export function SearchInput({ icon, className, ...rest }: SearchInputProps) {
  return (
    <div className="relative w-full">
      {icon && (
        <span className="absolute left-2.5 top-1/2 -translate-y-1/2 text-slate-500 pointer-events-none">
          {icon}
        </span>
      )}
      <input
        type="text"
        className={classNames(
          'w-full bg-bg-surface border border-border rounded-md px-3 py-1.5 text-sm text-slate-100 placeholder:text-slate-500',
          'focus:outline-none focus:ring-2 focus:ring-primary/50 focus:border-primary/50 transition-colors',
          icon && 'pl-8',
          className,
        )}
        {...rest}
      />
    </div>
  );
}
