// A long local file read into the page in pieces: one large answer of the command bridge holds the page's
// thread while it arrives (a 635 MB track froze it for 22 s), many small ones never do.
import { audioFileSize, readAudioFileRange } from '../app/bridge';
import { yieldToPage, type Yield } from './slices';

/** How the bytes of a local file are had: its size, and a range of it (fewer bytes at its end). */
export interface PieceReader {
  size(path: string): Promise<number>;
  range(path: string, offset: number, length: number): Promise<Uint8Array>;
}

/**
 * Small enough that a piece's arrival never holds the page's thread past a frame, large enough that the
 * round trip per piece does not bound the read: on a machine painting without a GPU, with a track
 * playing, 1 MiB pieces read 20 MB/s, 4 MiB 37 MB/s with no longer gaps, 16 MiB 60 MB/s with gaps of
 * up to 230 ms.
 */
export const PIECE_BYTES = 4 * 1024 * 1024;

const asView = (answer: unknown, path: string): Uint8Array => {
  if (!ArrayBuffer.isView(answer)) throw new Error(`read_audio_file_range gave no bytes for ${path}`);
  return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
};

export const nativePieces: PieceReader = {
  size: (path) => audioFileSize(path),
  range: async (path, offset, length) => asView(await readAudioFileRange(path, offset, length), path),
};

export interface PieceOptions {
  pieceBytes?: number;
  /** The buffer the bytes go into, of `to` − `from` bytes; a new one when absent. */
  into?: Uint8Array;
  /** Between two pieces, so the page handles its input and timers. */
  pause?: Yield;
}

/**
 * Bytes `from` up to `to` of the file, read piece by piece into one buffer. A file that ended early gives
 * the bytes it had; a failed piece rejects with its error unchanged.
 */
export async function readPieces(
  reader: PieceReader,
  path: string,
  from: number,
  to: number,
  { pieceBytes = PIECE_BYTES, into, pause = yieldToPage }: PieceOptions = {},
): Promise<Uint8Array> {
  // Straight into the caller's buffer when it gives one, so the file is never held twice.
  const out = into ?? new Uint8Array(Math.max(0, to - from));
  // One piece at a time with a turn of the page between: two in flight kept the page's thread busy
  // taking in their answers back to back (gaps of 0.3-1.5 s without a timer or a frame).
  for (let at = from; at < to; at += pieceBytes) {
    if (at > from) await pause();
    const length = Math.min(pieceBytes, to - at);
    const piece = await reader.range(path, at, length);
    out.set(piece.subarray(0, length), at - from);
    if (piece.byteLength < length) return out.slice(0, at - from + piece.byteLength);
  }
  return out;
}
