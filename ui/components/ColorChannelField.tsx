import type { ReactNode } from 'react';

export interface ColorChannelFieldProps {
  label: string;
  value: number;
  onChange: (text: string) => void;
}

/** A labelled 0–255 number field; each edit reports the field's text unchanged (see parseChannel). */
export function ColorChannelField({ label, value, onChange }: ColorChannelFieldProps) {
  return (
    <label className="min-w-0">
      <span className="block text-[8px] font-bold text-mute-500 mb-0.5">{label}</span>
      <input
        type="number"
        min={0}
        max={255}
        className="input h-8 px-2 font-mono text-xs"
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );
}

/** A small heading in spaced capitals, in the muted grey. */
export function SectionLabel({ children }: { children?: ReactNode }) {
  return <div className="text-[9px] font-bold uppercase tracking-[0.1em] text-mute-500">{children}</div>;
}
