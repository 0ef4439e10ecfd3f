// The reversed copy of a track, for scratching backwards. It is turned round a slice at a time between
// tasks, straight into its own buffer: an hour-long track never holds the page, and no third copy of the
// samples is made on the way (as a worker's transfer needed).
import { inSlices, type Yield } from '../slices';

/** A new buffer of the same channels, length and rate with every channel's samples in reverse order. */
export function reverseAudioBuffer(ctx: BaseAudioContext, buffer: AudioBuffer): AudioBuffer {
  const out = ctx.createBuffer(buffer.numberOfChannels, buffer.length, buffer.sampleRate);
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    out.getChannelData(c).set(buffer.getChannelData(c));
    out.getChannelData(c).reverse();
  }
  return out;
}

/** The reversed copy, made in slices with the page's other work between them. */
export async function reversedCopy(
  ctx: BaseAudioContext,
  buffer: AudioBuffer,
  pause?: Yield,
): Promise<AudioBuffer> {
  const out = ctx.createBuffer(buffer.numberOfChannels, buffer.length, buffer.sampleRate);
  const n = buffer.length;
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    const from = buffer.getChannelData(c);
    const to = out.getChannelData(c);
    await inSlices(
      n,
      (a, b) => {
        const into = to.subarray(n - b, n - a);
        into.set(from.subarray(a, b));
        into.reverse();
      },
      { pause },
    );
  }
  return out;
}
