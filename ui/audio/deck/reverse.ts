// The reversed copy of a track, for scratching backwards: made in a worker where the webview allows, so a
// long track does not hold up the page while its samples are turned round.

const WORKER_SOURCE = `onmessage = (e) => {
  for (const channel of e.data) channel.reverse();
  postMessage(e.data, e.data.map((c) => c.buffer));
};`;

/** A new buffer of the same channels, length and rate with every channel's samples in reverse order. */
export function reverseAudioBuffer(ctx: BaseAudioContext, buffer: AudioBuffer): AudioBuffer {
  const out = ctx.createBuffer(buffer.numberOfChannels, buffer.length, buffer.sampleRate);
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    out.getChannelData(c).set(buffer.getChannelData(c));
    out.getChannelData(c).reverse();
  }
  return out;
}

function reverseInWorker(channels: Float32Array[]): Promise<Float32Array[]> {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(new Blob([WORKER_SOURCE], { type: 'text/javascript' }));
    const worker = new Worker(url);
    const end = () => {
      worker.terminate();
      URL.revokeObjectURL(url);
    };
    worker.onmessage = (e: MessageEvent<Float32Array[]>) => {
      end();
      resolve(e.data);
    };
    worker.onerror = (e) => {
      end();
      reject(new Error(e.message || 'reverse worker failed'));
    };
    worker.postMessage(
      channels,
      channels.map((c) => c.buffer as ArrayBuffer),
    );
  });
}

/** The reversed copy, off the page's thread when a worker can be made there, else on it. */
export async function reversedCopy(ctx: BaseAudioContext, buffer: AudioBuffer): Promise<AudioBuffer> {
  if (typeof Worker !== 'function' || typeof URL.createObjectURL !== 'function') {
    return reverseAudioBuffer(ctx, buffer);
  }
  const copies = Array.from({ length: buffer.numberOfChannels }, (_, c) => buffer.getChannelData(c).slice());
  let reversed: Float32Array[];
  try {
    reversed = await reverseInWorker(copies);
  } catch {
    // A page whose policy refuses blob workers turns the samples here.
    return reverseAudioBuffer(ctx, buffer);
  }
  const out = ctx.createBuffer(buffer.numberOfChannels, buffer.length, buffer.sampleRate);
  reversed.forEach((channel, c) => out.getChannelData(c).set(channel));
  return out;
}
