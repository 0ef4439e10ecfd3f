import { useState, type InputHTMLAttributes } from 'react';
import { numberText } from './numberText';

export interface NumberFieldProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'type' | 'value' | 'onChange' | 'step'
> {
  value: number | undefined;
  step?: number;
  /** Each edit, as the field's text; the caller reads it. */
  onChange: (text: string) => void;
}

/**
 * A number input that shows its value rounded to its step. While the operator types, the field keeps
 * their text as it stands ("0." or "1.25" in a field of step 0.1); leaving it shows the value again.
 */
export function NumberField({ value, step, onChange, onBlur, ...rest }: NumberFieldProps) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <input
      {...rest}
      type="number"
      step={step}
      value={typed ?? numberText(value, step)}
      onChange={(event) => {
        setTyped(event.target.value);
        onChange(event.target.value);
      }}
      onBlur={(event) => {
        setTyped(null);
        onBlur?.(event);
      }}
    />
  );
}
