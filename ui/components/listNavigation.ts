// Which option of a list box a key moves to. Pure, so the keyboard is tested without a page.

/** Typed letters within this many ms of each other search as one word. */
export const TYPE_AHEAD_MS = 500;

export interface TypeAhead {
  text: string;
  at: number;
}

export const NO_TYPING: TypeAhead = { text: '', at: -Infinity };

/**
 * The option an arrow, Home, End or page key moves to from `active` among `count` options, or null for
 * any other key. The ends hold, as a system list's do.
 */
export function stepTo(key: string, active: number, count: number): number | null {
  if (count === 0) return null;
  const last = count - 1;
  const from = active < 0 ? -1 : active;
  switch (key) {
    case 'ArrowDown':
      return Math.min(from + 1, last);
    case 'ArrowUp':
      return from < 0 ? last : Math.max(from - 1, 0);
    case 'Home':
      return 0;
    case 'End':
      return last;
    case 'PageDown':
      return Math.min(Math.max(from, 0) + 10, last);
    case 'PageUp':
      return Math.max(from - 10, 0);
    default:
      return null;
  }
}

/** A printable key, the kind that type-ahead collects. */
export const isTypedKey = (event: { key: string; ctrlKey: boolean; metaKey: boolean; altKey: boolean }) =>
  event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey;

/**
 * Type-ahead: the typed text so far and the option whose label starts with it. A letter typed again and
 * again steps through the labels that start with it; a longer word searches from the active option on.
 */
export function typeAhead(
  labels: readonly string[],
  active: number,
  typed: TypeAhead,
  char: string,
  now: number,
): { typed: TypeAhead; match: number | null } {
  const text = (now - typed.at <= TYPE_AHEAD_MS ? typed.text : '') + char.toLowerCase();
  const next = { text, at: now };
  const repeated = [...text].every((c) => c === text[0]);
  const needle = repeated ? text[0] : text;
  // One letter (or the same one repeated) moves on from the active option; a word may stay on it.
  const start = repeated ? active + 1 : Math.max(active, 0);
  for (let i = 0; i < labels.length; i++) {
    const at = (start + i) % labels.length;
    if (labels[at].toLowerCase().startsWith(needle)) return { typed: next, match: at };
  }
  return { typed: next, match: null };
}
