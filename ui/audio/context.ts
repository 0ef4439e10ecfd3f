// The page's one audio context, created on first use and never closed. A running context renders silence
// at a real cost (about a tenth of a core in the webview), so it is suspended once nothing has sounded for
// a while; the next use asks it to resume, which takes some milliseconds.

type AudioContextCtor = new (options?: AudioContextOptions) => AudioContext;

/** How long the context keeps running after the last sound. */
export const IDLE_SUSPEND_MS = 10_000;

let shared: AudioContext | undefined;
let idle: ReturnType<typeof setTimeout> | undefined;
let suspendAsked = false;
const sounding = new Set<() => boolean>();

export function contextConstructor(): AudioContextCtor | undefined {
  const w = globalThis as { AudioContext?: AudioContextCtor; webkitAudioContext?: AudioContextCtor };
  return w.AudioContext ?? w.webkitAudioContext;
}

function checkIdle() {
  idle = undefined;
  // A context that cannot be suspended simply keeps running.
  if (!shared || shared.state !== 'running' || typeof shared.suspend !== 'function') return;
  if ([...sounding].some((busy) => busy())) {
    armIdleCheck();
    return;
  }
  suspendAsked = true;
  shared.suspend().catch(() => undefined);
}

function armIdleCheck() {
  idle ??= setTimeout(checkIdle, IDLE_SUSPEND_MS);
}

/**
 * Lets the context be suspended whenever no `busy` (one per player: the engine, the deck) says something
 * sounds, checked every IDLE_SUSPEND_MS. Answers its removal.
 */
export function suspendWhenIdle(busy: () => boolean): () => void {
  sounding.add(busy);
  armIdleCheck();
  return () => void sounding.delete(busy);
}

/** The shared context, created on first use; a suspended context is asked to resume on every call. */
export function getAudioContext(): AudioContext {
  if (!shared) {
    const Ctor = contextConstructor();
    if (!Ctor) throw new Error('Web Audio is not available in this webview.');
    shared = new Ctor({ latencyHint: 'interactive' });
  }
  // A suspension asked for but not yet done counts as suspended: the resume is queued behind it.
  if (shared.state === 'suspended' || suspendAsked) {
    suspendAsked = false;
    // Without a user gesture the webview may refuse; the next call asks again.
    shared.resume().catch(() => undefined);
  }
  armIdleCheck();
  return shared;
}
