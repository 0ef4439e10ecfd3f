// MP3 encoding for the default scene's sounds with a pure-JS port of LAME, so building the archive needs
// nothing outside node_modules. The encoder has no clock or randomness: the same samples give the same bytes.
import { Mp3Encoder } from '@breezystack/lamejs';
import { pcm16, SAMPLE_RATE } from './synth';

/** Constant bitrate, in kbit/s. */
export const MP3_KBPS = 128;
/** Samples per MPEG-1 Layer III frame, the size the encoder takes a block at a time. */
const FRAME = 1152;

/** A mono MP3 stream (no tag) of the samples, 128 kbit/s CBR at the sounds' sample rate. */
export function encodeMp3(buffer: Float32Array, sampleRate = SAMPLE_RATE): Uint8Array {
  const pcm = pcm16(buffer);
  const encoder = new Mp3Encoder(1, sampleRate, MP3_KBPS);
  const parts: Uint8Array[] = [];
  for (let i = 0; i < pcm.length; i += FRAME) parts.push(encoder.encodeBuffer(pcm.subarray(i, i + FRAME)));
  parts.push(encoder.flush());
  const out = new Uint8Array(parts.reduce((n, part) => n + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    out.set(part, offset);
    offset += part.length;
  }
  return out;
}
