// Reading and decoding one audio source, behind every cache of decoded sound (the pad cache, the
// waveform peaks, the audio editor): one routing of sources, one byte copy, one scrub.
import { isNativeRuntime } from '../app/bridge';
import { nativePieces, readPieces } from './filePieces';
import { getAudioContext } from './context';
import { scrubInSlices } from './slices';

export const DECODE_FAILED = 'Failed to decode audio data.';

const FETCHED_PREFIXES = ['data:', 'blob:', 'http', 'asset:'];

/** Whether a source is a plain file path that the native side reads (inside the shell only). */
export const readsNatively = (source: string): boolean =>
  isNativeRuntime() && !FETCHED_PREFIXES.some((p) => source.startsWith(p));

/**
 * The encoded bytes of a source. Inside the shell a plain file path is read by the native side in pieces
 * (one large answer would hold the page's thread while it arrived); every other source is fetched. A read
 * failure reaches the caller unchanged.
 */
export async function readAudioBytes(source: string): Promise<ArrayBuffer> {
  if (readsNatively(source)) {
    const size = await nativePieces.size(source);
    const bytes = await readPieces(nativePieces, source, 0, size);
    return bytes.byteLength === bytes.buffer.byteLength
      ? (bytes.buffer as ArrayBuffer)
      : (bytes.slice().buffer as ArrayBuffer);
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
  const bytes = await readAudioBytes(source);
  let buffer: AudioBuffer;
  try {
    buffer = await decodeWithin(bytes, timeoutMs);
  } catch {
    throw new Error(DECODE_FAILED);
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

/** Why a track's decoding was given up: the decoder had given no answer in the time its size allows. */
export const DECODE_TIMED_OUT = 'the decoder gave no answer in time';

/**
 * How long a track's decoding may take before it is given up: WebKit's decoder can leave a damaged file
 * unsettled for ever. Generous, over fifteen times the slowest format's speed here (MP3, 0.3 s a MiB), so
 * an hour-long MP3 on a slow or busy show machine is not given up while it decodes.
 */
export const decodeBoundMs = (bytes: number): number => 20_000 + (bytes / 2 ** 20) * 5000;

/**
 * Decoded, scrubbed audio of a track's bytes on the shared context; the scrub runs in slices, so an
 * hour-long track does not hold the page. Rejects with DECODE_FAILED, or DECODE_TIMED_OUT past the bound.
 */
export async function decodeTrackBytes(
  bytes: ArrayBuffer,
  boundMs = decodeBoundMs(bytes.byteLength),
): Promise<AudioBuffer> {
  const buffer = await decodeWithin(bytes, boundMs);
  await scrubInSlices(buffer);
  return buffer;
}

/**
 * The shared context's decoding of `bytes`, given up after `boundMs` (none when absent) with
 * DECODE_TIMED_OUT; any other failure rejects with DECODE_FAILED.
 */
async function decodeWithin(bytes: ArrayBuffer, boundMs?: number): Promise<AudioBuffer> {
  // WebKit's decoder never settles for no bytes at all (an empty file), which would hold a load for ever.
  if (bytes.byteLength === 0) throw new Error(DECODE_FAILED);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const bound =
    boundMs === undefined
      ? []
      : [
          new Promise<never>((_, reject) => {
            timer = setTimeout(() => reject(new Error(DECODE_TIMED_OUT)), boundMs);
          }),
        ];
  try {
    return await Promise.race([getAudioContext().decodeAudioData(bytes), ...bound]);
  } catch (error) {
    throw error instanceof Error && error.message === DECODE_TIMED_OUT ? error : new Error(DECODE_FAILED);
  } finally {
    clearTimeout(timer);
  }
}
