// Music files made at test time: tagged MP3 and WAV files with cover pictures, and a folder of them as a
// music collection on disk holds it (two albums with covers, an untagged file, a file that is not audio).
//
//   const folder = writeMusicFolder(dir);      // folder.tracks: what a scan of folder.root should find
//   writeFileSync(path, taggedMp3(1.5, { title, artist, album, picture: coverPng([200, 40, 40]) }));
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { toneWav } from './sound-fixtures.mjs';

export { toneWav };

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

/** A square PNG of one colour, `rgb` as [r, g, b]; `size` pixels wide and high. */
export function coverPng([r, g, b], size = 16) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8 bits per channel, RGB
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: size }, () => [r, g, b]).flat())]);
  const pixels = Buffer.concat(Array.from({ length: size }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(pixels)),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

const syncsafe = (n) => Buffer.from([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127]);
function id3Frame(id, body) {
  const head = Buffer.alloc(10);
  head.write(id, 0, 'latin1');
  head.writeUInt32BE(body.length, 4);
  return Buffer.concat([head, body]);
}
// UTF-16 with a byte-order mark, so titles may hold any character.
const id3Text = (id, text) =>
  id3Frame(id, Buffer.concat([Buffer.from([1, 0xff, 0xfe]), Buffer.from(text, 'utf16le'), Buffer.from([0, 0])]));

/**
 * An ID3v2.3 tag: title, artist and album where given, and `picture` (PNG bytes, or {bytes, mime}) as the
 * front cover.
 */
export function id3Tag({ title, artist, album, picture } = {}) {
  const frames = [];
  if (title !== undefined) frames.push(id3Text('TIT2', title));
  if (artist !== undefined) frames.push(id3Text('TPE1', artist));
  if (album !== undefined) frames.push(id3Text('TALB', album));
  if (picture) {
    const { bytes, mime } = Buffer.isBuffer(picture) ? { bytes: picture, mime: 'image/png' } : picture;
    frames.push(
      id3Frame('APIC', Buffer.concat([Buffer.from([0]), Buffer.from(`${mime}\0`, 'latin1'), Buffer.from([3, 0]), bytes])),
    );
  }
  const body = Buffer.concat(frames);
  return Buffer.concat([Buffer.from('ID3\x03\x00\x00', 'latin1'), syncsafe(body.length), body]);
}

/** `seconds` of the test tone as a 128 kbit/s MP3 (LAME), without any tag. */
export const mp3 = (seconds) =>
  execFileSync('lame', ['--silent', '-b', '128', '-', '-'], { input: toneWav(seconds), maxBuffer: 1 << 28 });

/** An MP3 of `seconds` behind an ID3v2 tag of `tags` (see id3Tag). */
export const taggedMp3 = (seconds, tags) => Buffer.concat([id3Tag(tags), mp3(seconds)]);

/** A WAV of `seconds` of the test tone with an ID3v2 tag of `tags` in its "id3 " chunk. */
export function taggedWav(seconds, tags) {
  const wav = toneWav(seconds);
  let tag = id3Tag(tags);
  const head = Buffer.alloc(8);
  head.write('id3 ', 0, 'latin1');
  head.writeUInt32LE(tag.length, 4);
  if (tag.length % 2) tag = Buffer.concat([tag, Buffer.alloc(1)]); // chunks are padded to an even size
  const out = Buffer.concat([wav, head, tag]);
  out.writeUInt32LE(out.length - 8, 4);
  return out;
}

/** Cover colours of the folder's two albums. */
export const COVERS = { 'Night Drive': [200, 40, 60], 'Morning Light': [40, 120, 220] };

/**
 * Writes a music folder under `dir`:
 *   Night Drive/    two tagged files (MP3 and WAV) with the album's cover
 *   Morning Light/  two tagged MP3 files with the other cover
 *   untagged tone.wav, liner notes.txt
 * Answers { root, tracks, notAudio }: tracks are { path, name, title, artist, album, seconds, cover } in
 * no particular order (a scan walks in the file system's order); `title` is what the library shows (the
 * file name without its extension for the untagged one) and `cover` the picture bytes, or null.
 */
export function writeMusicFolder(dir) {
  const root = join(dir, 'Music');
  const spec = [
    ['Night Drive', '01 Neon.mp3', { title: 'Neon Avenue', artist: 'The Lamps' }, 1.5],
    ['Night Drive', '02 Tunnel.wav', { title: 'Tunnel Lights', artist: 'The Lamps' }, 1],
    ['Morning Light', '01 Sunrise.mp3', { title: 'Sunrise Café', artist: 'Dawn Chorus' }, 2],
    ['Morning Light', '02 Dew.mp3', { title: 'Dew', artist: 'Dawn Chorus' }, 1],
  ];
  const tracks = [];
  for (const [album, name, tags, seconds] of spec) {
    mkdirSync(join(root, album), { recursive: true });
    const cover = coverPng(COVERS[album]);
    const path = join(root, album, name);
    const make = name.endsWith('.mp3') ? taggedMp3 : taggedWav;
    writeFileSync(path, make(seconds, { ...tags, album, picture: cover }));
    tracks.push({ path, name, ...tags, album, seconds, cover });
  }
  const untagged = join(root, 'untagged tone.wav');
  writeFileSync(untagged, toneWav(1));
  tracks.push({
    path: untagged,
    name: 'untagged tone.wav',
    title: 'untagged tone',
    artist: 'Unknown',
    album: 'Imported',
    seconds: 1,
    cover: null,
  });
  const notAudio = join(root, 'liner notes.txt');
  writeFileSync(notAudio, 'Recorded live.\n');
  return { root, tracks, notAudio };
}
