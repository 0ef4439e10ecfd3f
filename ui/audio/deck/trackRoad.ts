// The road of a local track's bytes into sound: its head (the first seconds, read and decoded alone) for
// the deck to sound from at once, and the whole file read in pieces behind it and decoded once.
import { decodeTrackBytes, readAudioBytes, readsNatively } from '../decode';
import { nativePieces, readPieces, type PieceReader } from '../filePieces';
import { PROBE_BYTES, planHead } from './headPrefix';

/** A head: the first seconds of a track, and the whole track's length as its header tells it. */
export interface TrackHead {
  buffer: AudioBuffer;
  duration: number;
}

/** One decoding of a track, as it goes: the head (null when there is none) and then the whole. */
export interface TrackRoad {
  head: Promise<TrackHead | null>;
  whole: Promise<AudioBuffer>;
}

export interface RoadDeps {
  pieces: PieceReader;
  decode: (bytes: ArrayBuffer) => Promise<AudioBuffer>;
  /** Any other source, fetched whole. */
  fetchWhole: (url: string) => Promise<ArrayBuffer>;
  native: (url: string) => boolean;
}

const realDeps: RoadDeps = {
  pieces: nativePieces,
  decode: decodeTrackBytes,
  fetchWhole: readAudioBytes,
  native: readsNatively,
};

/**
 * Starts reading and decoding `url` (`hint`: the length the library knows, 0 when unknown). The whole
 * file's read begins once the head is decoded and reuses its bytes; a head that cannot be had is null, and
 * the whole then stands alone. A failed read or decode of the whole rejects `whole`.
 */
export function openTrackRoad(url: string, hint: number, deps: RoadDeps = realDeps): TrackRoad {
  if (!deps.native(url)) {
    return { head: Promise.resolve(null), whole: deps.fetchWhole(url).then(deps.decode) };
  }
  const { pieces } = deps;
  const start = (async () => {
    const size = await pieces.size(url);
    const probe = await readPieces(pieces, url, 0, Math.min(size, PROBE_BYTES));
    const read = (offset: number, length: number) =>
      readPieces(pieces, url, offset, Math.min(size, offset + length));
    const plan = await planHead(probe, size, hint, read).catch(() => null);
    const first = new Uint8Array(Math.max(probe.length, plan?.end ?? 0));
    first.set(probe);
    if (plan && plan.end > probe.length)
      first.set(await read(probe.length, plan.end - probe.length), probe.length);
    return { size, plan, first };
  })();
  const head = start.then(async ({ plan, first }) => {
    if (!plan) return null;
    try {
      return { buffer: await deps.decode(plan.shape(first.slice(0, plan.end))), duration: plan.duration };
    } catch {
      // A prefix this decoder refuses: the whole file will do.
      return null;
    }
  });
  const whole = start.then(async ({ size, first }) => {
    // The rest waits for the head's decoding: its pieces arriving meanwhile would hold the page's thread
    // the head's answer and first sound need.
    await head.catch(() => null);
    const bytes = new Uint8Array(size);
    bytes.set(first);
    const rest = await readPieces(pieces, url, first.length, size, { into: bytes.subarray(first.length) });
    const kept = first.length + rest.length;
    return deps.decode(kept === size ? bytes.buffer : bytes.slice(0, kept).buffer);
  });
  return { head: head.catch(() => null), whole };
}
