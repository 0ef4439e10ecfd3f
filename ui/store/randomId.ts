// Ids for new records: a UUID where the webview has Web Crypto, else base-36 digits of a random fraction.
export function randomId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return Math.random().toString(36).slice(2);
}
