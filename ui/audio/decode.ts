// Reading and decoding one audio source, behind every cache of decoded sound (the pad cache, the
// waveform peaks, the audio editor): one routing of sources, one byte copy, one scrub.
import { isNativeRuntime, readAudioFile } from '../app/bridge';
import { getAudioContext } from './context';

export const DECODE_FAILED = 'Failed to decode audio data.';

const FETCHED_PREFIXES = ['data:', 'blob:', 'http', 'asset:'];

/**
 * The encoded bytes of a source. Inside the shell a plain file path is read by the native side; every
 * other source is fetched. A read failure reaches the caller unchanged.
 */
export async function readAudioBytes(source: string): Promise<ArrayBuffer> {
  if (isNativeRuntime() && !FETCHED_PREFIXES.some((p) => source.startsWith(p))) {
    const view = await readAudioFile(source);
    if (!ArrayBuffer.isView(view)) throw new Error(`read_audio_file gave no bytes for ${source}`);
    // A view over the whole of its buffer holds exactly the file's bytes (the shell's usual answer): a copy
    // of a long track would cost a tenth of a second and its size again.
    if (
      view.byteOffset === 0 &&
      view.byteLength === view.buffer.byteLength &&
      view.buffer instanceof ArrayBuffer
    )
      return view.buffer;
    // Otherwise copy exactly the viewed bytes; the view may sit inside a larger buffer.
    const copy = new Uint8Array(view.byteLength);
    copy.set(new Uint8Array(view.buffer, view.byteOffset, view.byteLength));
    return copy.buffer;
  }
  // The status is not looked at: an error page fails at decoding.
  const response = await fetch(source);
  return response.arrayBuffer();
}

export interface DecodeOptions {
  /** Gives up a decoding that takes longer, counted from the end of the read; no limit when absent. */
  timeoutMs?: number;
}

/**
 * The decoded, scrubbed buffer of a source on the shared context. A read failure rejects unchanged; a
 * decoding that fails or runs out of time rejects with DECODE_FAILED.
 */
export async function decodeAudioSource(
  source: string,
  { timeoutMs }: DecodeOptions = {},
): Promise<AudioBuffer> {
  const ctx = getAudioContext();
  const bytes = await readAudioBytes(source);
  // WebKit's decoder never settles for no bytes at all (an empty file), which would hold a load for ever.
  if (bytes.byteLength === 0) throw new Error(DECODE_FAILED);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout =
    timeoutMs === undefined
      ? []
      : [
          new Promise<never>((_, reject) => {
            timer = setTimeout(() => reject(new Error('Decode timeout')), timeoutMs);
          }),
        ];
  let buffer: AudioBuffer;
  try {
    buffer = await Promise.race([ctx.decodeAudioData(bytes), ...timeout]);
  } catch {
    throw new Error(DECODE_FAILED);
  } finally {
    clearTimeout(timer);
  }
  scrubNonFinite(buffer);
  return buffer;
}

// Voices must never meet NaN or infinite samples; scrubbed once, in place, before the buffer is shared.
function scrubNonFinite(buffer: AudioBuffer): void {
  for (let c = 0; c < buffer.numberOfChannels; c++) {
    const data = buffer.getChannelData(c);
    for (let i = 0; i < data.length; i++) {
      if (!Number.isFinite(data[i])) data[i] = 0;
    }
  }
}
