// The page's one audio context and the decode cache that turns a pad's source into a ready buffer.
import { decodeAudioSource } from './decode';

export { getAudioContext } from './context';

const DECODE_TIMEOUT_MS = 10_000;

// Decoded buffers live for the page's life; a source is decoded once.
const decoded = new Map<string, AudioBuffer>();
// The one attempt under way per source, so concurrent callers share one read and one decode.
const pending = new Map<string, Promise<AudioBuffer>>();

/** The decoded buffer of a source: from the cache, from the attempt under way, or from a new attempt. */
export function loadAudioBuffer(source: string): Promise<AudioBuffer> {
  const hit = decoded.get(source);
  if (hit) return Promise.resolve(hit);
  const running = pending.get(source);
  if (running) return running;
  const attempt = decodeAudioSource(source, { timeoutMs: DECODE_TIMEOUT_MS })
    .then((buffer) => {
      decoded.set(source, buffer);
      return buffer;
    })
    .finally(() => pending.delete(source));
  pending.set(source, attempt);
  return attempt;
}
