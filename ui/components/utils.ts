/** Joins the truthy class entries with single spaces; nothing is merged or de-duplicated. */
export function classNames(...entries: unknown[]): string {
  return entries.filter(Boolean).join(' ');
}

const pad = (n: number, width: number) => String(n).padStart(width, '0');

/**
 * Seconds as "m:ss", or as "mm:ss.mmm" when `precise`. Every part is cut off, never rounded, so the
 * display never runs ahead of the time. Invalid or negative times show as zero.
 */
export function formatTime(seconds: number, precise = false): string {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds) || seconds < 0) {
    return precise ? '00:00.000' : '0:00';
  }
  const minutes = Math.floor(seconds / 60);
  const whole = Math.floor(seconds % 60);
  if (!precise) return `${minutes}:${pad(whole, 2)}`;
  const millis = Math.floor((seconds - Math.floor(seconds)) * 1000);
  return `${pad(minutes, 2)}:${pad(whole, 2)}.${pad(millis, 3)}`;
}

/** Limits `value` to min..max; when min > max the result is min. */
export function clamp(value: number, min: number, max: number): number {
  return Math.max(Math.min(max, value), min);
}

const AUDIO_NAME = /\.(mp3|wav|flac|ogg|aac|m4a)$/i;

/** True when a file name or path ends with one of the six audio extensions, case ignored. */
export function isAudioFile(name: string): boolean {
  return typeof name === 'string' && AUDIO_NAME.test(name);
}

/** An error as words for the operator: an Error's message, or the text a native command rejected with. */
export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message || error.name;
  if (typeof error === 'string') return error;
  return String(error);
}

/** `make` kept once for each pair of objects: the same pair answers the same value while both live. */
export function memoPerPair<A extends object, B extends object, V>(
  make: (a: A, b: B) => V,
): (a: A, b: B) => V {
  const made = new WeakMap<A, WeakMap<B, V>>();
  return (a, b) => {
    const byB = made.get(a) ?? new WeakMap<B, V>();
    made.set(a, byB);
    if (!byB.has(b)) byB.set(b, make(a, b));
    return byB.get(b) as V;
  };
}
