import { describe, expect, it, vi } from 'vitest';
import { createPeakMemo } from './peakMemo';
import { overviewPass, zoomPass, type DecodedAudio, type PeakPass } from './trackPeaks';

const buffer = (seconds = 10, rate = 8000): DecodedAudio => {
  const data = Float32Array.from({ length: seconds * rate }, (_, i) => Math.sin(i / 5));
  return {
    numberOfChannels: 1,
    length: data.length,
    sampleRate: rate,
    duration: seconds,
    getChannelData: () => data,
  };
};

/** A memo whose passes are counted and whose every fill costs 10 ms of a fake clock; yields are held. */
function harness() {
  let clock = 0;
  const made = { overview: 0, zoom: 0 };
  const filled: number[] = [];
  const yields: (() => void)[] = [];
  const counted =
    (kind: 'overview' | 'zoom', make: (b: DecodedAudio) => PeakPass) =>
    (b: DecodedAudio): PeakPass => {
      made[kind]++;
      const pass = make(b);
      return {
        ...pass,
        fill(from, to) {
          clock += 10;
          filled.push(from);
          pass.fill(from, to);
        },
      };
    };
  const memo = createPeakMemo({
    passes: { overview: counted('overview', overviewPass), zoom: counted('zoom', zoomPass) },
    now: () => clock,
    sliceMs: 8,
    yieldToPage: () => new Promise<void>((r) => yields.push(r)),
  });
  const drain = async () => {
    for (let i = 0; i < 10_000 && yields.length > 0; i++) {
      yields.shift()!();
      await Promise.resolve();
      await Promise.resolve();
    }
  };
  return { memo, made, filled, yields, drain };
}

describe('peak memo', () => {
  it('works a buffer out once per resolution, in slices between frames, and answers the same peaks after', async () => {
    const { memo, made, yields, drain } = harness();
    const b = buffer();
    const first = memo.peaks(b, 'zoom');
    const second = memo.peaks(b, 'zoom');
    await Promise.resolve();
    expect(yields.length).toBe(1); // one slice done, the page gets its frame
    await drain();
    const [p1, p2] = await Promise.all([first, second]);
    expect(p1).toBe(p2);
    expect(await memo.peaks(b, 'zoom')).toBe(p1);
    expect(memo.ready(b, 'zoom')).toBe(p1);
    const o = memo.peaks(b, 'overview');
    await drain();
    await o;
    expect(made).toEqual({ overview: 1, zoom: 1 });
    expect(memo.peaks(buffer(), 'zoom')).not.toBe(first);
  });

  it('gives the same peaks as the whole pass', async () => {
    const { memo, drain } = harness();
    const b = buffer(3);
    const running = memo.peaks(b, 'overview');
    await drain();
    const whole = overviewPass(b);
    whole.fill(0, whole.buckets);
    expect(await running).toEqual(whole.peaks);
  });

  it('stops a pass that nobody waits for any more; the next request starts afresh', async () => {
    const { memo, made, filled, drain } = harness();
    const b = buffer(60);
    const gone = new AbortController();
    const result = memo.peaks(b, 'zoom', gone.signal);
    await Promise.resolve();
    gone.abort();
    expect(await result).toBeNull();
    await drain();
    expect(filled.length).toBe(1);
    const again = memo.peaks(b, 'zoom');
    await drain();
    expect(await again).not.toBeNull();
    expect(made.zoom).toBe(2);
  });

  it('goes on for a waiter that stays when another gives up', async () => {
    const { memo, made, drain } = harness();
    const b = buffer();
    const gone = new AbortController();
    const dropped = memo.peaks(b, 'zoom', gone.signal);
    const kept = memo.peaks(b, 'zoom');
    gone.abort();
    await drain();
    expect(await dropped).toBeNull();
    expect(await kept).not.toBeNull();
    expect(made.zoom).toBe(1);
  });

  it('without an injected yield, slices run on posted tasks', async () => {
    const memo = createPeakMemo({ sliceMs: 0 });
    const spy = vi.fn();
    const done = memo.peaks(buffer(2), 'overview').then(spy);
    expect(spy).not.toHaveBeenCalled();
    await done;
    expect(spy).toHaveBeenCalledWith(expect.any(Float32Array));
  });
});
