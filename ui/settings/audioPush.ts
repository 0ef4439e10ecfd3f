// Stored ducking values and vinyl times into the engine and the deck, each held in its control's range so
// that a damaged record can neither throw in an AudioParam nor make music louder under effects.
import type { DeckPort, MixerPort } from '../audio/ports';

/** The range of each key's control in the Audio tab. */
export const AUDIO_RANGES = {
  duckAmount: { min: 0, max: 0.9 },
  duckAttack: { min: 0.001, max: 0.5 },
  duckRelease: { min: 0.05, max: 2 },
  vinylStartTime: { min: 0, max: 3 },
  vinylStopTime: { min: 0, max: 5 },
} as const;

export type PushedKey = keyof typeof AUDIO_RANGES;

/** A stored value as its control allows it: anything but a finite number gives `fallback`. */
export function inRange(key: PushedKey, value: unknown, fallback: number): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return fallback;
  const { min, max } = AUDIO_RANGES[key];
  return Math.min(max, Math.max(min, value));
}

export type DuckingTarget = Pick<MixerPort, 'duckAmount' | 'duckAttack' | 'duckRelease'>;

export type VinylTarget = Pick<DeckPort, 'vinylStartTime' | 'vinylStopTime'>;

export type PushedValues = { [K in PushedKey]: unknown };

/**
 * Copies the five values into the engine and the deck; a value that is no number leaves the target's own,
 * or takes `fallback` when one is given for its key.
 */
export function pushDuckingAndVinyl(
  values: PushedValues,
  engine: DuckingTarget,
  deck: VinylTarget,
  fallback: Partial<Record<PushedKey, number>> = {},
): void {
  engine.duckAmount = inRange('duckAmount', values.duckAmount, fallback.duckAmount ?? engine.duckAmount);
  engine.duckAttack = inRange('duckAttack', values.duckAttack, fallback.duckAttack ?? engine.duckAttack);
  engine.duckRelease = inRange('duckRelease', values.duckRelease, fallback.duckRelease ?? engine.duckRelease);
  deck.vinylStartTime = inRange(
    'vinylStartTime',
    values.vinylStartTime,
    fallback.vinylStartTime ?? deck.vinylStartTime,
  );
  deck.vinylStopTime = inRange(
    'vinylStopTime',
    values.vinylStopTime,
    fallback.vinylStopTime ?? deck.vinylStopTime,
  );
}
