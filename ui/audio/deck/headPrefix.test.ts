import { describe, expect, it } from 'vitest';
import { MIN_HEAD_SECONDS, mpegFrame, planHead, type RangeRead } from './headPrefix';

const text = (s: string) => Array.from(s, (c) => c.charCodeAt(0));
const le32 = (n: number) => [n & 255, (n >> 8) & 255, (n >> 16) & 255, (n >>> 24) & 255];
const be32 = (n: number) => [(n >>> 24) & 255, (n >> 16) & 255, (n >> 8) & 255, n & 255];

/** A 16-bit stereo WAV header (with a LIST chunk before the samples) and `seconds` of samples. */
function wav(seconds: number, rate = 44100): Uint8Array {
  const data = seconds * rate * 4;
  const list = [...text('LIST'), ...le32(4), ...text('INFO')];
  const fmt = [...text('fmt '), ...le32(16), 1, 0, 2, 0, ...le32(rate), ...le32(rate * 4), 4, 0, 16, 0];
  const head = [
    ...text('RIFF'),
    ...le32(0),
    ...text('WAVE'),
    ...fmt,
    ...list,
    ...text('data'),
    ...le32(data),
  ];
  const out = new Uint8Array(head.length + data);
  out.set(head);
  for (let i = head.length; i < out.length; i++) out[i] = i & 255;
  return out;
}

const reader =
  (file: Uint8Array): RangeRead =>
  async (offset, length) =>
    file.slice(offset, offset + length);
const plan = (file: Uint8Array, hint = 0) =>
  planHead(file.slice(0, 64 * 1024), file.length, hint, reader(file));

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417-byte frames (418 with padding).
const frame = (padding = 0) => {
  const f = new Uint8Array(417 + padding);
  f.set([0xff, 0xfb, 0x90 | (padding << 1), 0x64]);
  return f;
};

describe('the head of a track', () => {
  it('keeps a WAV header with its sizes cut to the whole frames of the head', async () => {
    const file = wav(60);
    const head = (await plan(file))!;
    expect(head.duration).toBe(60);
    const dataAt = file.length - 60 * 44100 * 4;
    expect(head.end).toBe(dataAt + MIN_HEAD_SECONDS * 44100 * 4);
    // One byte short of a frame: the frame is left out.
    const shaped = new DataView(head.shape(file.slice(0, head.end - 1)));
    const kept = shaped.byteLength;
    expect((kept - dataAt) % 4).toBe(0);
    expect(shaped.getUint32(4, true)).toBe(kept - 8);
    expect(shaped.getUint32(dataAt - 4, true)).toBe(kept - dataAt);
    expect(new Uint8Array(shaped.buffer, dataAt, 8)).toEqual(file.slice(dataAt, dataAt + 8));
  });

  it("outlasts an hour-long WAV's whole as it was read and decoded beside a playing deck (31 s)", async () => {
    const bytes = 3600 * 44100 * 4;
    const probe = wav(1);
    const dataAt = probe.length - 44100 * 4;
    new DataView(probe.buffer).setUint32(dataAt - 4, bytes, true);
    const head = (await planHead(probe, dataAt + bytes, 0, reader(probe)))!;
    expect(head.duration).toBe(3600);
    expect((head.end - dataAt) / (44100 * 4)).toBeGreaterThan(31);
  });

  it('cuts an MP3 after its last whole frame, past an ID3 tag', async () => {
    const tag = [...text('ID3'), 4, 0, 0, 0, 0, 0, 20, ...new Array(20).fill(0)];
    const frames = Array.from({ length: 6000 }, (_, i) => frame(i % 3 === 0 ? 1 : 0));
    const total = frames.reduce((n, f) => n + f.length, tag.length);
    const file = new Uint8Array(total);
    file.set(tag);
    let at = tag.length;
    for (const f of frames) {
      file.set(f, at);
      at += f.length;
    }
    expect(mpegFrame(file, tag.length)).toEqual({ bytes: 418, samples: 1152, kbps: 128 });
    const head = (await plan(file, 156.7))!;
    expect(head.duration).toBe(156.7);
    const shaped = new Uint8Array(head.shape(file.slice(0, head.end)));
    // Whole frames only: the cut falls where a frame starts.
    expect(mpegFrame(file, shaped.length)).not.toBeNull();
    expect(head.end - shaped.length).toBeLessThan(418);
    expect(shaped.length).toBeGreaterThan(tag.length + (MIN_HEAD_SECONDS * 44100 * 418) / 1152);
  });

  const box = (type: string, size: number, fill = 0) => [
    ...be32(size),
    ...text(type),
    ...new Array(size - 8).fill(fill),
  ];
  const body = 4_000_000;

  it('reads an MP4 with its index first as a prefix', async () => {
    const indexFirst = new Uint8Array([
      ...box('ftyp', 24),
      ...box('moov', 1000),
      ...be32(body),
      ...text('mdat'),
    ]);
    const file = new Uint8Array(indexFirst.length + body);
    file.set(indexFirst);
    expect((await plan(file, 300))?.end).toBeGreaterThan(1024);
    // Without a known length the share of the samples cannot be told.
    expect(await plan(file, 0)).toBeNull();
  });

  it.each([
    ['a 32-bit', 8],
    ['a 64-bit', 16],
  ])(
    'heads an MP4 whose index comes last (%s samples box) with the box cut and the index after it',
    async (_, header) => {
      const index = box('moov', 1000, 7);
      const file = new Uint8Array(24 + header + body + index.length);
      const size =
        header === 8
          ? [...be32(header + body), ...text('mdat')]
          : [...be32(1), ...text('mdat'), ...be32(0), ...be32(header + body)];
      file.set([...box('ftyp', 24), ...size]);
      for (let i = 24 + header; i < 24 + header + body; i++) file[i] = i & 255;
      file.set(index, 24 + header + body);
      const head = (await plan(file, 300))!;
      expect(head.end).toBeGreaterThan(24 + header + (body * MIN_HEAD_SECONDS) / 300 - 1);
      expect(head.end).toBeLessThan(24 + header + body);
      const shaped = new Uint8Array(head.shape(file.slice(0, head.end)));
      expect(shaped.length).toBe(head.end + index.length);
      // The samples kept are the file's own, at the offsets the index names.
      expect(shaped.subarray(0, head.end).findIndex((b, i) => i >= 24 + header && b !== file[i])).toBe(-1);
      const view = new DataView(shaped.buffer);
      const cut = header === 8 ? view.getUint32(24) : view.getUint32(32) * 2 ** 32 + view.getUint32(36);
      expect(cut).toBe(head.end - 24);
      expect([...shaped.subarray(head.end)]).toEqual(index);
    },
  );

  it('has no head for an MP4 whose samples run to its end or whose index is nowhere', async () => {
    const toEnd = new Uint8Array(24 + 8 + body);
    toEnd.set([...box('ftyp', 24), ...be32(0), ...text('mdat')]);
    expect(await plan(toEnd, 300)).toBeNull();
    const noIndex = new Uint8Array(24 + 8 + body);
    noIndex.set([...box('ftyp', 24), ...be32(8 + body), ...text('mdat')]);
    expect(await plan(noIndex, 300)).toBeNull();
  });

  it('finds where a FLAC file’s audio starts past a large picture, and its length from STREAMINFO', async () => {
    const picture = 200_000;
    // STREAMINFO: 44.1 kHz, 2 channels, 16 bits, 13,230,000 samples (300 s).
    const info = new Uint8Array(34);
    info[10] = 0x0a;
    info[11] = 0xc4;
    info[12] = 0x42;
    info[13] = 0xf0;
    info.set(be32(13_230_000), 14);
    const meta = [
      ...text('fLaC'),
      0x00,
      0,
      0,
      34,
      ...info,
      0x86,
      ...[(picture >> 16) & 255, (picture >> 8) & 255, picture & 255],
    ];
    const file = new Uint8Array(meta.length + picture + 30_000_000);
    file.set(meta);
    const head = (await plan(file))!;
    expect(head.duration).toBe(300);
    const audioStart = meta.length + picture;
    expect(head.end).toBeGreaterThan(audioStart);
    expect(head.end - audioStart).toBeCloseTo((30_000_000 * MIN_HEAD_SECONDS) / 300, -4);
  });

  it('has no head for a short file or an unknown one', async () => {
    expect(await plan(wav(6))).toBeNull();
    expect(await plan(new Uint8Array(100_000).fill(7))).toBeNull();
  });
});
