// The head of a track: the first seconds of its file as bytes a decoder takes alone, so the deck can sound
// before the whole file has been read and decoded. WAV: the header with its sizes cut to the frames kept;
// MP3: whole frames only; FLAC, Ogg and MP4 with its index in front: a plain prefix; MP4 with its index
// behind the samples: a prefix with the samples box cut short and the index after it. Anything else (an
// unknown file) has no head and takes the whole-file road.

/** Reads `length` bytes of the file from `offset` (fewer at its end). */
export type RangeRead = (offset: number, length: number) => Promise<Uint8Array>;

export interface HeadPlan {
  /** Bytes of the file to read for the head, from its start. */
  end: number;
  /** The whole track's length in seconds, as well as the header or the library tells it. */
  duration: number;
  /** The decodable head made of the first `end` bytes (which it may change). */
  shape(bytes: Uint8Array): ArrayBuffer;
}

/** Bytes looked at first, to tell the format and find its headers. */
export const PROBE_BYTES = 64 * 1024;
export const MIN_HEAD_SECONDS = 10;
const MAX_HEAD_SECONDS = 90;

const ascii = (b: Uint8Array, at: number, n: number) => String.fromCharCode(...b.subarray(at, at + n));
const u32le = (b: Uint8Array, at: number) =>
  (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) + b[at + 3] * 2 ** 24;
const u32be = (b: Uint8Array, at: number) =>
  b[at] * 2 ** 24 + ((b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
const u16le = (b: Uint8Array, at: number) => b[at] | (b[at + 1] << 8);
const plain = (bytes: Uint8Array) => bytes.slice().buffer as ArrayBuffer;

// Reading the file into the page, a MiB: measured while a track plays on a machine painting without a GPU.
const READ_MS_PER_MIB = 30;

/**
 * How long a head must be to outlast the reading and decoding of the whole file behind it: a guess from
 * the file's size and its format's decoding speed, doubled.
 */
export function headSeconds(size: number, msPerMiB: number): number {
  const wholeSec = ((size / 2 ** 20) * (msPerMiB + READ_MS_PER_MIB)) / 1000;
  return Math.min(MAX_HEAD_SECONDS, Math.max(MIN_HEAD_SECONDS, 2 * wholeSec));
}

function wavPlan(probe: Uint8Array, size: number): HeadPlan | null {
  let at = 12;
  let fmt: { blockAlign: number; rate: number } | null = null;
  while (at + 8 <= probe.length) {
    const id = ascii(probe, at, 4);
    const length = u32le(probe, at + 4);
    if (id === 'fmt ' && at + 24 <= probe.length) {
      fmt = { rate: u32le(probe, at + 12), blockAlign: u16le(probe, at + 20) };
    }
    if (id === 'data') {
      if (!fmt || fmt.blockAlign === 0 || fmt.rate === 0) return null;
      const { blockAlign, rate } = fmt;
      const start = at + 8;
      const dataBytes = Math.min(length, size - start);
      const duration = Math.floor(dataBytes / blockAlign) / rate;
      // Decoding and the scrub of its samples: 25 ms a MiB, measured on an hour's file.
      const frames = Math.floor(headSeconds(size, 25) * rate);
      const end = Math.min(start + frames * blockAlign, start + dataBytes - (dataBytes % blockAlign));
      return {
        end,
        duration,
        shape(bytes) {
          const kept = Math.min(bytes.length, end);
          const out = bytes.slice(0, start + Math.floor((kept - start) / blockAlign) * blockAlign);
          const view = new DataView(out.buffer);
          view.setUint32(4, out.length - 8, true);
          view.setUint32(start - 4, out.length - start, true);
          return out.buffer;
        },
      };
    }
    at += 8 + length + (length & 1);
  }
  return null;
}

// MPEG audio frame headers: bit rates (kbit/s) by version and layer, sample rates by version.
const BITRATES: Record<string, number[]> = {
  '1-1': [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
  '1-2': [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
  '1-3': [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
  '2-1': [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
  '2-2': [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
};
const RATES: Record<number, number[]> = {
  3: [44100, 48000, 32000],
  2: [22050, 24000, 16000],
  0: [11025, 12000, 8000],
};

/** The frame starting at `at`: its length in bytes, samples and bit rate; null where no frame starts. */
export function mpegFrame(
  b: Uint8Array,
  at: number,
): { bytes: number; samples: number; kbps: number } | null {
  if (at + 4 > b.length || b[at] !== 0xff || (b[at + 1] & 0xe0) !== 0xe0) return null;
  const version = (b[at + 1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const layer = 4 - ((b[at + 1] >> 1) & 3); // 1, 2, 3
  const rateIndex = (b[at + 2] >> 2) & 3;
  const bitIndex = b[at + 2] >> 4;
  if (version === 1 || layer === 4 || rateIndex === 3 || bitIndex === 0 || bitIndex === 15) return null;
  const v1 = version === 3;
  const kbps = BITRATES[v1 ? `1-${layer}` : layer === 1 ? '2-1' : '2-2'][bitIndex];
  const rate = RATES[version][rateIndex];
  const padding = (b[at + 2] >> 1) & 1;
  if (layer === 1) return { bytes: (Math.floor((12000 * kbps) / rate) + padding) * 4, samples: 384, kbps };
  const samples = layer === 3 && !v1 ? 576 : 1152;
  return { bytes: Math.floor(((samples / 8) * 1000 * kbps) / rate) + padding, samples, kbps };
}

function id3Size(b: Uint8Array): number {
  if (ascii(b, 0, 3) !== 'ID3' || b.length < 10) return 0;
  const size = ((b[6] & 0x7f) << 21) | ((b[7] & 0x7f) << 14) | ((b[8] & 0x7f) << 7) | (b[9] & 0x7f);
  return 10 + size + (b[5] & 0x10 ? 10 : 0);
}

async function mp3Plan(
  probe: Uint8Array,
  size: number,
  hint: number,
  read: RangeRead,
): Promise<HeadPlan | null> {
  const start = id3Size(probe);
  // A tag with a large picture pushes the first frame past the probe.
  const frames = start + 4096 <= probe.length ? probe.subarray(start) : await read(start, 4096);
  const first = mpegFrame(frames, 0);
  const second = first && mpegFrame(frames, first.bytes);
  if (!first || !second) return null;
  // A variable rate file's first frame (Xing/Info) may name a rate unlike the music's.
  const kbps = Math.max(first.kbps, second.kbps);
  const duration = hint > 0 ? hint : ((size - start) * 8) / (kbps * 1000);
  const seconds = headSeconds(size, 200);
  // Room for a variable rate's louder passages: whole frames are cut from what arrives.
  const end = Math.min(size, start + Math.ceil((seconds * Math.min(320, 1.5 * kbps) * 1000) / 8));
  return {
    end,
    duration,
    shape(bytes) {
      let at = start;
      for (;;) {
        const frame = mpegFrame(bytes, at);
        if (!frame || at + frame.bytes > bytes.length) break;
        at += frame.bytes;
      }
      return bytes.slice(0, at).buffer as ArrayBuffer;
    },
  };
}

async function flacPlan(probe: Uint8Array, size: number, read: RangeRead): Promise<HeadPlan | null> {
  if (probe.length < 42) return null;
  // STREAMINFO comes first: 20 bits of sample rate, then 3 + 5 bits, then 36 bits of total samples.
  const rate = (probe[18] << 12) | (probe[19] << 4) | (probe[20] >> 4);
  const total = (probe[21] & 0x0f) * 2 ** 32 + u32be(probe, 22);
  if (rate === 0 || total === 0) return null;
  // The metadata blocks (a cover picture among them) lie before the audio; their headers tell its start.
  let at = 4;
  for (let blocks = 0; blocks < 128; blocks++) {
    const header = at + 4 <= probe.length ? probe.subarray(at, at + 4) : await read(at, 4);
    if (header.length < 4) return null;
    at += 4 + ((header[1] << 16) | (header[2] << 8) | header[3]);
    if (header[0] & 0x80) return prefixPlan(at, size, total / rate, 30);
  }
  return null;
}

function oggPlan(size: number, hint: number): HeadPlan | null {
  // The stream headers are small and the library knows the length from the tags.
  return hint > 0 ? prefixPlan(PROBE_BYTES, size, hint, 60) : null;
}

async function mp4Plan(
  probe: Uint8Array,
  size: number,
  hint: number,
  read: RangeRead,
): Promise<HeadPlan | null> {
  // Top-level boxes: the index (moov) before the samples (mdat) makes a plain prefix decodable.
  if (!(hint > 0)) return null;
  let at = 0;
  for (let boxes = 0; boxes < 64 && at + 8 <= size; boxes++) {
    const box = await topBox(probe, at, read);
    if (!box) return null;
    if (box.type === 'mdat') return indexBehind(at, box, size, hint, read);
    if (box.type === 'moov') return prefixPlan(at + box.length, size, hint, 100);
    at += box.length;
  }
  return null;
}

interface TopBox {
  type: string;
  length: number;
  header: number;
}

/** The top-level box at `at`; null where none is, or one runs to the file's end (length 0). */
async function topBox(probe: Uint8Array, at: number, read: RangeRead): Promise<TopBox | null> {
  const header = at + 16 <= probe.length ? probe.subarray(at, at + 16) : await read(at, 16);
  if (header.length < 8) return null;
  const length = u32be(header, 0);
  const box = { type: ascii(header, 4, 4), length, header: 8 };
  if (length === 1) {
    if (header.length < 16) return null;
    Object.assign(box, { length: u32be(header, 8) * 2 ** 32 + u32be(header, 12), header: 16 });
  }
  return box.length < box.header ? null : box;
}

/** The most an index read from behind the samples may take (an hour of AAC has about 0.6 MB). */
const MAX_INDEX_BYTES = 16 * 2 ** 20;

/**
 * An MP4 whose index (moov) follows its samples (mdat), as ffmpeg writes by default: the head is the
 * file's start with the samples box cut where the head ends and the index read from behind placed after
 * it. Its chunk offsets stay true, and the decoder ends at the last whole sample there.
 */
async function indexBehind(
  mdat: number,
  samples: TopBox,
  size: number,
  hint: number,
  read: RangeRead,
): Promise<HeadPlan | null> {
  const samplesEnd = mdat + samples.length;
  let at = samplesEnd;
  for (let boxes = 0; boxes < 16 && at + 8 <= size; boxes++) {
    const box = await topBox(new Uint8Array(0), at, read);
    if (!box || at + box.length > size) return null;
    if (box.type === 'moov') {
      if (box.length > MAX_INDEX_BYTES) return null;
      const index = await read(at, box.length);
      const prefix = prefixPlan(mdat + samples.header, samplesEnd, hint, 100);
      if (index.length < box.length || !prefix) return null;
      return { ...prefix, shape: (bytes) => cutSamples(bytes, prefix.end, mdat, samples.header, index) };
    }
    at += box.length;
  }
  return null;
}

function cutSamples(bytes: Uint8Array, end: number, mdat: number, header: number, index: Uint8Array) {
  const kept = Math.min(bytes.length, end);
  const out = new Uint8Array(kept + index.length);
  out.set(bytes.subarray(0, kept));
  const view = new DataView(out.buffer);
  const length = kept - mdat;
  if (header === 16) {
    view.setUint32(mdat + 8, Math.floor(length / 2 ** 32));
    view.setUint32(mdat + 12, length >>> 0);
  } else view.setUint32(mdat, length);
  out.set(index, kept);
  return out.buffer;
}

/** A plain prefix: the headers up to `audioStart` and the share of the rest that the head's seconds take. */
function prefixPlan(audioStart: number, size: number, duration: number, msPerMiB: number): HeadPlan | null {
  if (!(duration > 0) || audioStart >= size) return null;
  const share = headSeconds(size, msPerMiB) / duration;
  if (share >= 0.8) return null;
  const end = Math.min(size, Math.ceil(audioStart + (size - audioStart) * share));
  return { end, duration, shape: plain };
}

/**
 * The head road of a file from its first bytes (`probe`), its size and the length the library knows
 * (0 when unknown); null when the file has none or is short enough to take whole at once.
 */
export async function planHead(
  probe: Uint8Array,
  size: number,
  hint: number,
  read: RangeRead,
): Promise<HeadPlan | null> {
  if (probe.length < 12) return null;
  let plan: HeadPlan | null = null;
  if (ascii(probe, 0, 4) === 'RIFF' && ascii(probe, 8, 4) === 'WAVE') plan = wavPlan(probe, size);
  else if (ascii(probe, 0, 4) === 'fLaC') plan = await flacPlan(probe, size, read);
  else if (ascii(probe, 0, 4) === 'OggS') plan = oggPlan(size, hint);
  else if (ascii(probe, 4, 4) === 'ftyp') plan = await mp4Plan(probe, size, hint, read);
  else if (ascii(probe, 0, 3) === 'ID3' || mpegFrame(probe, 0)) plan = await mp3Plan(probe, size, hint, read);
  // A head that is most of the file saves nothing.
  return plan && plan.end < size * 0.8 ? plan : null;
}
