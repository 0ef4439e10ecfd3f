// The page's one audio context, created on first use and never closed.

type AudioContextCtor = new (options?: AudioContextOptions) => AudioContext;

let shared: AudioContext | undefined;

export function contextConstructor(): AudioContextCtor | undefined {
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
