// The text a number field shows: its value rounded to the precision of the field's step, so a value
// worked out elsewhere (a fade dragged in the audio editor) reads as "0.2", not "0.17562724014336917".

/** Decimal places of a step: 1 for 0.1, 2 for 0.25, 0 for 1 or no usable step. */
export function stepDecimals(step: number | undefined): number {
  if (step === undefined || !Number.isFinite(step) || step <= 0) return 0;
  const [digits, exponent = '0'] = step.toExponential().split('e');
  const fraction = digits.split('.')[1]?.length ?? 0;
  return Math.min(20, Math.max(0, fraction - Number(exponent)));
}

/** The value as the field shows it; empty for a value that is not a finite number. */
export function numberText(value: number | undefined, step: number | undefined): string {
  if (typeof value !== 'number' || !Number.isFinite(value)) return '';
  // Through Number again: no trailing zeros, and no "-0".
  const rounded = Number(value.toFixed(stepDecimals(step)));
  return String(rounded === 0 ? 0 : rounded);
}
