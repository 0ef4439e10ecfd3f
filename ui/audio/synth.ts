// The page's one audio context and the decode cache that turns a pad's source into a ready buffer.
import { invoke, isShell } from '@shell/core';

type AudioContextCtor = new (options?: AudioContextOptions) => AudioContext;

const DECODE_TIMEOUT_MS = 10_000;
const DECODE_FAILED = 'Failed to decode audio data.';

let shared: AudioContext | undefined;
// Decoded buffers live for the page's life; a source is decoded once.
const decoded = new Map<string, AudioBuffer>();
// The one attempt under way per source, so concurrent callers share one read and one decode.
const pending = new Map<string, Promise<AudioBuffer>>();

function contextConstructor(): AudioContextCtor | undefined {
  const w = globalThis as { AudioContext?: AudioContextCtor; webkitAudioContext?: AudioContextCtor };
  return w.AudioContext ?? w.webkitAudioContext;
}

/** The shared context, created on first use; a suspended context is asked to resume on every call. */
export function getAudioContext(): AudioContext {
  if (!shared) {
    const Ctor = contextConstructor();
    if (!Ctor) throw new Error('Web Audio is not available in this webview.');
    shared = new Ctor({ latencyHint: 'interactive' });
  }
  if (shared.state === 'suspended') {
    // Without a user gesture the webview may refuse; the next call asks again.
    shared.resume().catch(() => undefined);
  }
  return shared;
}

/** The decoded buffer of a source: from the cache, from the attempt under way, or from a new attempt. */
export function loadAudioBuffer(source: string): Promise<AudioBuffer> {
  const hit = decoded.get(source);
  if (hit) return Promise.resolve(hit);
  const running = pending.get(source);
  if (running) return running;
  const attempt = decodeSource(source).finally(() => pending.delete(source));
  pending.set(source, attempt);
  return attempt;
}

async function decodeSource(source: string): Promise<AudioBuffer> {
  const ctx = getAudioContext();
  // A read failure reaches the caller unchanged.
  const bytes = await readAudioBytes(source);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error('Decode timeout')), DECODE_TIMEOUT_MS);
  });
  let buffer: AudioBuffer;
  try {
    buffer = await Promise.race([ctx.decodeAudioData(bytes), timeout]);
  } catch {
    throw new Error(DECODE_FAILED);
  } finally {
    clearTimeout(timer);
  }
  scrubNonFinite(buffer);
  decoded.set(source, buffer);
  return buffer;
}

const FETCHED_PREFIXES = ['data:', 'blob:', 'http', 'asset:'];

async function readAudioBytes(source: string): Promise<ArrayBuffer> {
  if (isShell() && !FETCHED_PREFIXES.some((p) => source.startsWith(p))) {
    const view = await invoke<unknown>('read_audio_file', { path: source });
    if (!ArrayBuffer.isView(view)) throw new Error(`read_audio_file gave no bytes for ${source}`);
    // Copy exactly the viewed bytes; the view may sit inside a larger buffer.
    const copy = new Uint8Array(view.byteLength);
    copy.set(new Uint8Array(view.buffer, view.byteOffset, view.byteLength));
    return copy.buffer;
  }
  // The status is not looked at: an error page fails at decoding.
  const response = await fetch(source);
  return response.arrayBuffer();
}

// Voices must never meet NaN or infinite samples; scrubbed once, in place, before the buffer is shared.
function scrubNonFinite(buffer: AudioBuffer): void {
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    const data = buffer.getChannelData(c);
    for (let i = 0; i < data.length; i++) {
      if (!Number.isFinite(data[i])) data[i] = 0;
    }
  }
}
