// Test doubles of Web Audio for the deck's tests: a context whose clock the test moves, nodes that record
// their connections, parameters that record and evaluate their automation, sources that can be ended.

export type ParamEvent =
  | { kind: 'set'; value: number; time: number }
  | { kind: 'ramp'; value: number; time: number }
  | { kind: 'target'; value: number; time: number; tc: number };

export class FakeParam {
  events: ParamEvent[] = [];
  /** Every call as made, for tests of what was asked. */
  calls: string[] = [];
  private base: number;

  constructor(
    private readonly ctx: FakeContext,
    value = 0,
  ) {
    this.base = value;
  }

  get value(): number {
    return this.valueAt(this.ctx.currentTime);
  }
  set value(v: number) {
    this.base = v;
    this.events = [];
  }

  setValueAtTime(value: number, time: number) {
    this.calls.push(`set ${value} @${time}`);
    this.insert({ kind: 'set', value, time });
    return this;
  }
  linearRampToValueAtTime(value: number, time: number) {
    this.calls.push(`ramp ${value} @${time}`);
    this.insert({ kind: 'ramp', value, time });
    return this;
  }
  setTargetAtTime(value: number, time: number, tc: number) {
    if (!Number.isFinite(value)) throw new TypeError('non-finite target');
    this.calls.push(`target ${value} @${time} tc ${tc}`);
    this.insert({ kind: 'target', value, time, tc });
    return this;
  }
  cancelScheduledValues(time: number) {
    this.calls.push(`cancel @${time}`);
    this.events = this.events.filter((e) => e.time < time);
    return this;
  }
  cancelAndHoldAtTime(time: number) {
    this.calls.push(`hold @${time}`);
    const held = this.valueAt(time);
    const later = this.events.some((e) => e.time > time);
    this.events = this.events.filter((e) => e.time <= time);
    // As in Chromium: past the last event nothing is added.
    if (later) this.events.push({ kind: 'set', value: held, time });
    return this;
  }

  /** The value the automation gives at `t`. */
  valueAt(t: number): number {
    let value = this.base;
    let from = 0;
    for (const e of this.events) {
      if (e.kind === 'ramp') {
        if (e.time <= t) {
          value = e.value;
          from = e.time;
          continue;
        }
        const span = e.time - from;
        return span <= 0 ? e.value : value + ((e.value - value) * (t - from)) / span;
      }
      if (e.time > t) break;
      if (e.kind === 'set') value = e.value;
      else {
        const next = this.events.find((n) => n.time > e.time);
        const until = Math.min(t, next ? next.time : t);
        value = e.value + (value - e.value) * Math.exp(-(until - e.time) / e.tc);
      }
      from = e.time;
    }
    return value;
  }

  private insert(e: ParamEvent) {
    const at = this.events.findIndex((x) => x.time > e.time);
    if (at < 0) this.events.push(e);
    else this.events.splice(at, 0, e);
  }
}

export class FakeNode {
  readonly outputs = new Set<unknown>();
  constructor(
    readonly ctx: FakeContext,
    readonly kind: string,
  ) {
    ctx.nodes.push(this);
  }
  connect(to: unknown) {
    this.outputs.add(to);
    return to;
  }
  disconnect(to?: unknown) {
    if (to === undefined) {
      this.outputs.clear();
      return;
    }
    if (!this.outputs.delete(to)) throw new DOMException('not connected', 'InvalidAccessError');
  }
}

export class FakeGain extends FakeNode {
  readonly gain: FakeParam;
  constructor(ctx: FakeContext) {
    super(ctx, 'gain');
    this.gain = new FakeParam(ctx, 1);
  }
}

export class FakeDelay extends FakeNode {
  readonly delayTime: FakeParam;
  constructor(
    ctx: FakeContext,
    readonly maxDelayTime: number,
  ) {
    super(ctx, 'delay');
    this.delayTime = new FakeParam(ctx, 0);
  }
}

export class FakeBiquad extends FakeNode {
  type = 'lowpass';
  readonly frequency: FakeParam;
  readonly Q: FakeParam;
  constructor(ctx: FakeContext) {
    super(ctx, 'biquad');
    this.frequency = new FakeParam(ctx, 350);
    this.Q = new FakeParam(ctx, 1);
  }
}

export class FakeOscillator extends FakeNode {
  type = 'sine';
  started = false;
  readonly frequency: FakeParam;
  constructor(ctx: FakeContext) {
    super(ctx, 'oscillator');
    this.frequency = new FakeParam(ctx, 440);
  }
  start() {
    this.started = true;
  }
}

export class FakeBuffer {
  readonly numberOfChannels: number;
  readonly length: number;
  readonly sampleRate: number;
  private readonly data: Float32Array[];
  constructor(channels: number, length: number, sampleRate: number) {
    this.numberOfChannels = channels;
    this.length = length;
    this.sampleRate = sampleRate;
    this.data = Array.from({ length: channels }, () => new Float32Array(length));
  }
  get duration() {
    return this.length / this.sampleRate;
  }
  getChannelData(c: number) {
    return this.data[c];
  }
}

export class FakeSource extends FakeNode {
  buffer: FakeBuffer | null = null;
  loop = false;
  loopStart = 0;
  loopEnd = 0;
  onended: (() => void) | null = null;
  started: { when: number; offset: number } | undefined;
  /** The audio-clock time of the stop asked for last (as in Web Audio, a later call replaces it). */
  stopAt: number | undefined;
  readonly playbackRate: FakeParam;
  constructor(ctx: FakeContext) {
    super(ctx, 'source');
    this.playbackRate = new FakeParam(ctx, 1);
  }
  /** A stop was asked for (its time is `stopAt`). */
  get stopped(): boolean {
    return this.stopAt !== undefined;
  }
  start(when = 0, offset = 0) {
    this.started = { when, offset };
  }
  stop(when = 0) {
    if (!this.started) throw new DOMException('never started', 'InvalidStateError');
    this.stopAt = Math.max(when, this.ctx.currentTime);
    // Web Audio fires `ended` for a stop too; a fake set so does it at once.
    if (this.ctx.endOnStop) this.onended?.();
  }
  /** The buffer played out. */
  end() {
    this.stopAt = this.ctx.currentTime;
    this.onended?.();
  }
}

export class FakeContext {
  currentTime = 0;
  readonly sampleRate: number;
  readonly nodes: FakeNode[] = [];
  readonly destination: FakeNode;
  /** Sources fire their end handler when stopped, as real ones do a moment later. */
  endOnStop = false;

  constructor(sampleRate = 48000) {
    this.sampleRate = sampleRate;
    this.destination = new FakeNode(this, 'destination');
  }
  createGain() {
    return new FakeGain(this);
  }
  createDelay(max = 1) {
    return new FakeDelay(this, max);
  }
  createBiquadFilter() {
    return new FakeBiquad(this);
  }
  createOscillator() {
    return new FakeOscillator(this);
  }
  createConvolver() {
    return Object.assign(new FakeNode(this, 'convolver'), { buffer: null as FakeBuffer | null });
  }
  createBuffer(channels: number, length: number, sampleRate: number) {
    return new FakeBuffer(channels, length, sampleRate);
  }
  createBufferSource() {
    return new FakeSource(this);
  }
  sources(): FakeSource[] {
    return this.nodes.filter((n): n is FakeSource => n instanceof FakeSource);
  }
  /** The context as the deck's code sees it. */
  asContext(): BaseAudioContext {
    return this as unknown as BaseAudioContext;
  }
}

/** A decoded buffer of `seconds` at the context's rate. */
export const fakeTrackBuffer = (seconds: number, sampleRate = 48000, channels = 2): AudioBuffer =>
  new FakeBuffer(channels, Math.round(seconds * sampleRate), sampleRate) as unknown as AudioBuffer;
