// Identifiers of the records the stores make.

/** A new opaque identifier: a UUID where the webview offers one, else random base-36 text. */
export function randomId(): string {
  const uuid = globalThis.crypto?.randomUUID;
  if (typeof uuid === 'function') return uuid.call(globalThis.crypto);
  return Math.random().toString(36).slice(2);
}
