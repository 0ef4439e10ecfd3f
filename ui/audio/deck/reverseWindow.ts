// The track turned round near the scratch position, for scratching backwards. Only a window of it is
// reversed: a whole reversed copy cost as much memory again as the track (1.3 GB for an hour), and its
// allocation held the page for seconds. The window's two buffers are made once and refilled in turn, so
// a refill never writes under the source that sounds, and filling one is a copy of a few megabytes.

/** Seconds of the track before and after the position a window is made around. */
export const WINDOW_BEHIND = 24;
export const WINDOW_AHEAD = 6;
/** A backward scratch closer than this to its window's start goes on in a new window. */
export const WINDOW_EDGE = 1;

/** The track's frames `from`…`to` (seconds) reversed: the track time t is at `to - t` in `buffer`. */
export interface ReversedSpan {
  readonly buffer: AudioBuffer;
  readonly from: number;
  readonly to: number;
}

export class ReverseWindow {
  private pair: AudioBuffer[] = [];
  private next = 0;
  private span: ReversedSpan | undefined;
  private of: AudioBuffer | undefined;

  constructor(private readonly context: () => BaseAudioContext) {}

  /** Makes the two buffers for tracks of this shape now, so a scratch never waits on an allocation. */
  prepare(track: AudioBuffer): void {
    const frames = Math.round((WINDOW_BEHIND + WINDOW_AHEAD) * track.sampleRate);
    const fits = (b: AudioBuffer) =>
      b.numberOfChannels === track.numberOfChannels &&
      b.sampleRate === track.sampleRate &&
      b.length === frames;
    if (this.pair.length === 2 && this.pair.every(fits)) return;
    const ctx = this.context();
    this.pair = [0, 1].map(() => ctx.createBuffer(track.numberOfChannels, frames, track.sampleRate));
    this.span = undefined;
  }

  /** A reversed span of `track` holding `at` and reaching back from it, refilled when the last one does not. */
  around(track: AudioBuffer, at: number): ReversedSpan {
    if (this.of === track && this.span && this.holds(this.span, at)) return this.span;
    return this.fill(track, at);
  }

  /** Whether a backward move at `at` has come to its window's start with more of the track before it. */
  leaving(at: number): boolean {
    return this.span !== undefined && this.span.from > 0 && at - this.span.from < WINDOW_EDGE;
  }

  /** The track changed: the next scratch fills a window of the new one. */
  forget(): void {
    this.span = undefined;
    this.of = undefined;
  }

  private holds(span: ReversedSpan, at: number): boolean {
    return at <= span.to && at >= span.from && (span.from === 0 || at - span.from >= WINDOW_EDGE);
  }

  private fill(track: AudioBuffer, at: number): ReversedSpan {
    this.prepare(track);
    const rate = track.sampleRate;
    const frame = Math.min(track.length, Math.max(0, Math.round(at * rate)));
    const first = Math.max(0, frame - Math.round(WINDOW_BEHIND * rate));
    const end = Math.min(track.length, frame + Math.round(WINDOW_AHEAD * rate));
    // The buffer the current span is not in: a scratch source may still be releasing over that one.
    const buffer = this.pair[this.next]!;
    this.next = 1 - this.next;
    const count = end - first;
    for (let c = 0; c < buffer.numberOfChannels; c++) {
      const into = buffer.getChannelData(c);
      const turned = into.subarray(0, count);
      turned.set(track.getChannelData(c).subarray(first, end));
      turned.reverse();
      // Before the track's start there is nothing: a source that runs on past it is silent.
      into.fill(0, count);
    }
    this.of = track;
    this.span = { buffer, from: first / rate, to: end / rate };
    return this.span;
  }
}
