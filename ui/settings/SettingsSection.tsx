// The card and the row that every settings tab lays its controls out in.
import type { ReactNode } from 'react';
import { classNames } from '../components/utils';

export interface SettingsSectionProps {
  title: ReactNode;
  children?: ReactNode;
  className?: string;
}

/** A surface card with a small title line above its rows. */
export function SettingsSection({ title, children, className }: SettingsSectionProps) {
  return (
    <section className={classNames('surface p-4 space-y-3', className)} data-settings-section>
      <h3 className="text-sm font-semibold text-slate-200">{title}</h3>
      {children}
    </section>
  );
}

export interface SettingRowProps {
  label: ReactNode;
  /** The current value as text, shown right after the label. */
  value?: ReactNode;
  /** The control, on the right. */
  children?: ReactNode;
  className?: string;
}

/** One line: label and value text on the left, the control in a box at most 200 px wide on the right. */
export function SettingRow({ label, value, children, className }: SettingRowProps) {
  return (
    <div
      className={classNames('flex items-center justify-between gap-4 min-h-8', className)}
      data-setting-row
    >
      <div className="flex items-baseline gap-2 min-w-0">
        <span className="text-sm text-slate-300">{label}</span>
        {value !== undefined && value !== null && (
          <span className="text-xs font-mono text-slate-500" data-setting-value>
            {value}
          </span>
        )}
      </div>
      <div className="flex justify-end w-full max-w-[200px] shrink-0">{children}</div>
    </div>
  );
}
