import { isValidElement, type ReactElement, type ReactNode } from 'react';
import { classNames } from './utils';

export interface TabProps<T = unknown> {
  value: T;
  label: ReactNode;
}

/** A marker read by TabBar; it draws nothing by itself. */
export function Tab<T>(_props: TabProps<T>): null {
  return null;
}

export interface TabBarProps<T = unknown> {
  value: T;
  onChange: (value: T) => void;
  children?: ReactNode;
  className?: string;
}

function tabsOf(children: ReactNode[]): ReactElement<TabProps>[] {
  // Nested lists (a mapped array among the tabs) are flattened; falsy entries and non-elements are skipped.
  return children.flat(Infinity as 1).filter((c): c is ReactElement<TabProps> => !!c && isValidElement(c));
}

/** A row of tab buttons built from Tab children; clicking a tab reports its value, even when selected. */
export function TabBar<T>({ value, onChange, children, className }: TabBarProps<T>) {
  return (
    <div className={classNames('flex border-b border-border px-2', className)}>
      {Array.isArray(children)
        ? tabsOf(children).map((tab) => {
            const { value: tabValue, label } = tab.props as TabProps<T>;
            const selected = tabValue === value;
            return (
              <button
                key={String(tabValue)}
                type="button"
                aria-selected={selected}
                onClick={() => onChange(tabValue)}
                className={classNames(
                  'px-3 py-2 text-xs font-semibold uppercase tracking-wider transition-colors relative',
                  selected ? 'text-primary-secondary' : 'text-slate-400 hover:text-slate-200',
                )}
              >
                {label}
                {selected && (
                  <span className="absolute -bottom-px left-0 right-0 h-0.5 bg-primary rounded-t" />
                )}
              </button>
            );
          })
        : children}
    </div>
  );
}
