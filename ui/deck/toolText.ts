// Lengths, labels and tooltips of the deck tool panels.

/** Loop lengths in bars the chevrons step through. */
export const LOOP_LENGTHS = [0.03125, 0.0625, 0.125, 0.25, 0.5, 1, 2, 4, 8, 16, 32, 64] as const;
const FRACTION_LABELS = ['1/32', '1/16', '1/8', '1/4', '1/2'];
export const MIN_LOOP_BARS = 0.03125;
export const MAX_LOOP_BARS = 128;
export const AUTO_LOOP_COLOR = '#38bdf8';

/** Effect lengths in beats with their labels. */
export const EFFECT_BEATS = [
  { value: 0.125, label: '1/8' },
  { value: 0.25, label: '1/4' },
  { value: 0.5, label: '1/2' },
  { value: 0.75, label: '3/4' },
  { value: 1, label: '1' },
  { value: 2, label: '2' },
  { value: 4, label: '4' },
] as const;

/** A number in plain decimals: digits when whole, never an exponent, no trailing zeros. */
export function plainDecimal(n: number): string {
  const text = String(n);
  const exp = /e([+-]\d+)$/i.exec(text);
  if (!exp) return text;
  const mantissaDecimals = (text.split(/e/i)[0].split('.')[1] ?? '').length;
  const digits = Math.min(100, Math.max(0, mantissaDecimals - Number(exp[1])));
  const fixed = n.toFixed(digits);
  return fixed.includes('.') ? fixed.replace(/\.?0+$/, '') : fixed;
}

export const autoLoopName = (bars: number): string => `Auto ${plainDecimal(bars)} Bars`;

/** The length an auto loop's name gives, or undefined when it gives no usable one. */
export function barsFromName(name: unknown): number | undefined {
  if (typeof name !== 'string') return undefined;
  const match = /^Auto ([\d.]+) Bars$/.exec(name);
  const bars = match ? Number(match[1]) : NaN;
  return Number.isFinite(bars) && bars !== 0 ? bars : undefined;
}

/** The loop button's text: fractions for the short lengths, plain decimals otherwise. */
export function loopLabel(bars: number): string {
  const at = LOOP_LENGTHS.indexOf(bars as (typeof LOOP_LENGTHS)[number]);
  return at >= 0 && at < FRACTION_LABELS.length ? FRACTION_LABELS[at] : plainDecimal(bars);
}

/** The list length one step shorter (-1) or longer (+1) than the entry nearest `bars`, held to the list. */
export function stepLoopLength(bars: number, by: -1 | 1): number {
  let nearest = 0;
  LOOP_LENGTHS.forEach((len, i) => {
    if (Math.abs(len - bars) < Math.abs(LOOP_LENGTHS[nearest] - bars)) nearest = i;
  });
  const next = Math.min(LOOP_LENGTHS.length - 1, Math.max(0, nearest + by));
  return LOOP_LENGTHS[next];
}

const BEAT_STEPS = EFFECT_BEATS.length - 1;

/** The Beat knob's position 0-1 for an effect length; one not in the list stands at 0. */
export const beatKnobPosition = (beat: number): number =>
  Math.max(0, EFFECT_BEATS.findIndex((b) => b.value === beat) / BEAT_STEPS);

/** The effect length at a Beat knob position. */
export function beatAtPosition(position: number): number {
  // The knob's snapped position times 6 may land a hair under the whole step it stands on.
  const index = Math.floor(position * BEAT_STEPS + 1e-9);
  return EFFECT_BEATS[Math.min(BEAT_STEPS, Math.max(0, index))].value;
}

export const beatLabel = (beat: number): string =>
  EFFECT_BEATS.find((b) => b.value === beat)?.label ?? String(beat);

/** A hot-cue slot's key as shown: "SP" for the space bar, otherwise the key in capitals. */
export const slotKeyText = (key: string | undefined): string =>
  key === ' ' ? 'SP' : (key ?? '').toUpperCase();

export const LEARN_TOOLTIP = 'Press any key to assign...';

export const filledSlotTooltip = (name: string, slot: number): string =>
  `Jump to ${name || `Cue ${slot}`} · Key "${slot}" · Shift+Click to reassign · Right-click to remove`;

export const emptySlotTooltip = (slot: number): string => `Set Cue ${slot} (auto-binds to key "${slot}")`;
