import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// A context whose suspend and resume settle at once, counting the calls.
class FakeContext {
  static made: FakeContext[] = [];
  state: AudioContextState = 'running';
  calls: string[] = [];
  constructor() {
    FakeContext.made.push(this);
  }
  suspend() {
    this.calls.push('suspend');
    this.state = 'suspended';
    return Promise.resolve();
  }
  resume() {
    this.calls.push('resume');
    this.state = 'running';
    return Promise.resolve();
  }
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.resetModules();
  FakeContext.made = [];
  vi.stubGlobal('AudioContext', FakeContext);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

async function setup(busy: () => boolean) {
  const { getAudioContext, suspendWhenIdle, IDLE_SUSPEND_MS } = await import('./context');
  suspendWhenIdle(busy);
  const ctx = getAudioContext() as unknown as FakeContext;
  return { getAudioContext, ctx, wait: () => vi.advanceTimersByTime(IDLE_SUSPEND_MS) };
}

describe('the shared audio context', () => {
  it('is suspended once nothing has sounded for a while, and resumed by the next use', async () => {
    const { getAudioContext, ctx, wait } = await setup(() => false);
    wait();
    expect(ctx.calls).toEqual(['suspend']);
    wait();
    expect(ctx.calls).toEqual(['suspend']);
    expect(getAudioContext()).toBe(ctx);
    expect(ctx.calls).toEqual(['suspend', 'resume']);
    wait();
    expect(ctx.calls).toEqual(['suspend', 'resume', 'suspend']);
  });

  it('keeps running while something sounds', async () => {
    let voices = 1;
    const { ctx, wait } = await setup(() => voices > 0);
    wait();
    wait();
    expect(ctx.calls).toEqual([]);
    voices = 0;
    wait();
    expect(ctx.calls).toEqual(['suspend']);
  });

  it('keeps running while any of its players sounds', async () => {
    let deck = true;
    const { ctx, wait } = await setup(() => false);
    const { suspendWhenIdle } = await import('./context');
    suspendWhenIdle(() => deck);
    wait();
    expect(ctx.calls).toEqual([]);
    deck = false;
    wait();
    expect(ctx.calls).toEqual(['suspend']);
  });

  it('resumes a use that comes while the suspension is still on its way', async () => {
    const { getAudioContext, ctx, wait } = await setup(() => false);
    ctx.suspend = () => {
      ctx.calls.push('suspend');
      return new Promise(() => {}); // still running, suspension pending
    };
    wait();
    getAudioContext();
    expect(ctx.calls).toEqual(['suspend', 'resume']);
  });
});
