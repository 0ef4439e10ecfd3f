// The length of an audio file learned by decoding it, in an audio context of its own that is always closed.
import { contextConstructor } from '../audio/context';

export type DecodeContext = Pick<BaseAudioContext, 'decodeAudioData'> & { close(): Promise<void> };

const newContext = (): DecodeContext => {
  const Ctor = contextConstructor();
  if (!Ctor) throw new Error('Web Audio is not available in this webview.');
  return new Ctor();
};

/** Seconds of audio in the file; 0 when it cannot be read or decoded. */
export async function decodeDuration(
  file: Blob,
  createContext: () => DecodeContext = newContext,
): Promise<number> {
  let context: DecodeContext | undefined;
  try {
    const bytes = await file.arrayBuffer();
    context = createContext();
    const buffer = await context.decodeAudioData(bytes.slice(0));
    return Number.isFinite(buffer.duration) ? buffer.duration : 0;
  } catch {
    return 0;
  } finally {
    // Contexts are few per page; one left open per import would soon use them all up.
    await context?.close().catch(() => undefined);
  }
}
