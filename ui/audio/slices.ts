// Long passes over decoded samples cut into slices with a fresh task between them, so an hour-long track
// never holds the page's thread (pads and keys go on firing at their usual latency).

/** Resolves in a fresh task, once the page has had the chance to handle its input and draw. */
export type Yield = () => Promise<void>;

// A message posted to oneself is a fresh task: the page can render in between, and unlike a nested
// zero-delay timer it is not held back to 4 ms.
export function postedTask(): Yield {
  if (typeof MessageChannel === 'undefined') return () => new Promise((r) => setTimeout(r, 0));
  const channel = new MessageChannel();
  const queue: (() => void)[] = [];
  channel.port1.onmessage = () => queue.shift()?.();
  return () =>
    new Promise<void>((resolve) => {
      queue.push(resolve);
      channel.port2.postMessage(0);
    });
}

let shared: Yield | undefined;
/** The page's one posted-task yield, made on first use. */
export const yieldToPage: Yield = () => (shared ??= postedTask())();

/** Samples handled in one slice: a few milliseconds of work on a slow machine. */
export const SLICE_SAMPLES = 1 << 20;

/** Runs `work(from, to)` over 0…`total` in slices of `step`, yielding between them. */
export async function inSlices(
  total: number,
  work: (from: number, to: number) => void,
  { step = SLICE_SAMPLES, pause = yieldToPage }: { step?: number; pause?: Yield } = {},
): Promise<void> {
  for (let from = 0; from < total; from += step) {
    if (from > 0) await pause();
    work(from, Math.min(total, from + step));
  }
}

/** Replaces every sample that is not a finite number by 0, in place, a slice at a time. */
export async function scrubInSlices(
  buffer: Pick<AudioBuffer, 'numberOfChannels' | 'getChannelData'>,
  pause?: Yield,
): Promise<void> {
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    const data = buffer.getChannelData(c);
    await inSlices(
      data.length,
      (from, to) => {
        for (let i = from; i < to; i++) if (!Number.isFinite(data[i])) data[i] = 0;
      },
      { pause },
    );
  }
}
