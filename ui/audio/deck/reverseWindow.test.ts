import { describe, expect, it } from 'vitest';
import { ReverseWindow, WINDOW_AHEAD, WINDOW_BEHIND } from './reverseWindow';
import { FakeContext, fakeTrackBuffer } from '../../testing/testAudio';

const RATE = 1000;

/** A track whose every sample is its frame number (negated on the second channel). */
function counted(seconds: number, channels = 2): AudioBuffer {
  const track = fakeTrackBuffer(seconds, RATE, channels);
  for (let c = 0; c < channels; c++) track.getChannelData(c).forEach((_, i, a) => (a[i] = c ? -i : i));
  return track;
}

function rig() {
  const ctx = new FakeContext(RATE);
  let made = 0;
  const context = () => {
    const real = ctx.asContext();
    return {
      createBuffer: (...args: Parameters<BaseAudioContext['createBuffer']>) => {
        made++;
        return real.createBuffer(...args);
      },
    } as unknown as BaseAudioContext;
  };
  return { window: new ReverseWindow(context), made: () => made };
}

describe('the reversed window', () => {
  it.each([
    // track length, position → the span reversed
    { seconds: 60, at: 30, from: 30 - WINDOW_BEHIND, to: 30 + WINDOW_AHEAD },
    { seconds: 60, at: 5, from: 0, to: 5 + WINDOW_AHEAD },
    { seconds: 60, at: 58, from: 58 - WINDOW_BEHIND, to: 60 },
    { seconds: 10, at: 5, from: 0, to: 10 },
  ])('holds the track turned round about $at s of $seconds s', ({ seconds, at, from, to }) => {
    const track = counted(seconds);
    const span = rig().window.around(track, at);
    expect([span.from, span.to]).toEqual([from, to]);
    // The track time t sits at `to - t`, every channel; past the track's start there is silence.
    const count = (to - from) * RATE;
    for (const [c, sign] of [
      [0, 1],
      [1, -1],
    ]) {
      const data = span.buffer.getChannelData(c);
      expect(data.length).toBe((WINDOW_BEHIND + WINDOW_AHEAD) * RATE);
      const wrong = data.findIndex((v, i) => v !== (i < count ? sign * (to * RATE - 1 - i) : 0));
      expect(wrong).toBe(-1);
    }
    // The track is left as it was.
    expect(track.getChannelData(0)[0]).toBe(0);
  });

  it('keeps a span while the position stays in it, and refills the other buffer when it leaves', () => {
    const r = rig();
    const track = counted(120);
    const first = r.window.around(track, 60);
    expect(r.made()).toBe(2);
    expect(r.window.around(track, 50)).toBe(first);
    expect(r.window.leaving(50)).toBe(false);
    // Near the span's start a backward run is moved on before it runs out.
    expect(r.window.leaving(36.5)).toBe(true);
    const second = r.window.around(track, 36.5);
    expect(second.buffer === first.buffer).toBe(false);
    expect(second.from).toBe(36.5 - WINDOW_BEHIND);
    // Refills take the two buffers in turn: never the one the sounding source is on.
    expect(r.window.around(track, 1.2).buffer).toBe(first.buffer);
    // At the track's start there is nothing further back to move to.
    expect(r.window.leaving(0.5)).toBe(false);
    // Buffers are made once for tracks of one shape.
    expect(r.made()).toBe(2);
  });

  it('fills a window of a new track, and makes new buffers for another channel count', () => {
    const r = rig();
    const a = counted(60);
    r.window.prepare(a);
    expect(r.made()).toBe(2);
    const b = counted(60);
    expect(r.window.around(b, 30).buffer.getChannelData(0)[0]).toBe(36 * RATE - 1);
    expect(r.made()).toBe(2);
    r.window.forget();
    const mono = counted(60, 1);
    const span = r.window.around(mono, 30);
    expect(span.buffer.numberOfChannels).toBe(1);
    expect(r.made()).toBe(4);
  });
});
