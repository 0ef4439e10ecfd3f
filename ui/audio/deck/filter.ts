// The deck filter knob: one sweep from a low-pass through neutral to a high-pass, exponential in
// frequency from 50 Hz to the Nyquist frequency on either side of the centre.
import type { PlayerParts } from './playerParts';
import { approach } from './nodes';

/** What this helper touches of the player. */
export type FilterDeck = Pick<PlayerParts, 'context' | 'deckFilter' | 'filterValue'>;

const LOWEST = 50;
const SWEEP_Q = 1.5;
const GLIDE_TC = 0.05;

export interface FilterSetting {
  type: BiquadFilterType;
  /** Undefined at the centre: the frequency stays where it was. */
  frequency?: number;
  q: number;
}

/** What knob position `value` (0-1, held there) asks of the filter at `sampleRate`. */
export function filterSetting(value: number, sampleRate: number): FilterSetting {
  const v = Math.min(1, Math.max(0, value));
  if (v === 0.5) return { type: 'allpass', q: 0 };
  const nyquist = sampleRate / 2;
  const x = v < 0.5 ? v / 0.5 : (v - 0.5) / 0.5;
  return {
    type: v < 0.5 ? 'lowpass' : 'highpass',
    frequency: LOWEST * (nyquist / LOWEST) ** x,
    q: SWEEP_Q,
  };
}

/** Turns the knob; a value that is not a finite number is ignored. */
export function setFilter(p: FilterDeck, value: number): void {
  if (typeof value !== 'number' || !Number.isFinite(value)) return;
  p.filterValue = Math.min(1, Math.max(0, value));
  const ctx = p.context();
  const wanted = filterSetting(p.filterValue, ctx.sampleRate);
  const now = ctx.currentTime;
  const filter = p.deckFilter().withType(wanted.type, now);
  if (wanted.frequency !== undefined) approach(filter.frequency, wanted.frequency, now, GLIDE_TC);
  approach(filter.Q, wanted.q, now, GLIDE_TC);
}
