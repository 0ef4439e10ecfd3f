import type { ComponentProps } from 'react';
import { classNames } from './utils';

export type BadgeTone = 'default' | 'primary' | 'cyan' | 'success' | 'warning' | 'danger';

const TONES: Record<string, string> = {
  default: 'bg-bg-elevated text-slate-300 border-border',
  primary: 'bg-primary/20 text-primary-secondary border-primary/30',
  cyan: 'bg-cyan-accent/15 text-cyan-accent border-cyan-accent/30',
  success: 'bg-success/15 text-success border-success/30',
  warning: 'bg-warning/15 text-warning border-warning/30',
  danger: 'bg-danger/15 text-danger border-danger/30',
};

export type BadgeProps = Omit<ComponentProps<'span'>, 'ref'> & { tone?: BadgeTone };

/** A small upper-case label chip. */
export function Badge({ tone = 'default', className, ...rest }: BadgeProps) {
  return (
    <span
      className={classNames(
        'inline-flex items-center gap-1 rounded-full border px-2 py-0.5 text-[10px] font-medium uppercase tracking-wide',
        Object.hasOwn(TONES, tone) && TONES[tone],
        className,
      )}
      {...rest}
    />
  );
}
