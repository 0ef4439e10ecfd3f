// Captions and colour arithmetic of the pad editor.
import { hexToRgb, keyLabel, parseChannel, rgbToHex, type Rgb } from '../components/color';
import type { MidiBinding, MidiEvent } from '../store/midi';

export const PAD_COLORS = [
  '#3B82F6',
  '#22D3EE',
  '#22C55E',
  '#A855F7',
  '#F59E0B',
  '#EF4444',
  '#EC4899',
  '#38BDF8',
  '#F97316',
  '#10B981',
  '#8B5CF6',
  '#EAB308',
  '#06B6D4',
  '#FB7185',
  '#84CC16',
  '#F472B6',
] as const;

const n = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

export const volumeCaption = (volume: number) => `Volume ${Math.round(n(volume, 0) * 100)}%`;
export const pitchCaption = (pitch: number) => `Pitch ${n(pitch, 1).toFixed(2)}x`;
export const reverbCaption = (reverb: number) => `Reverb ${Math.round(n(reverb, 0) * 100)}%`;
export function panCaption(pan: number): string {
  const size = Math.round(Math.abs(n(pan, 0)) * 100);
  if (size === 0) return 'Pan C';
  return `Pan ${pan < 0 ? 'L' : 'R'}${size}`;
}
export const startCaption = (startOffset: number | undefined) =>
  `Start Offset ${n(startOffset, 0).toFixed(2)}s`;

export function keyCaption(key: string | undefined, learning: boolean): string {
  if (learning) return 'Press key...';
  return key ? keyLabel(key) : 'Assign key';
}

export function midiCaption(binding: MidiBinding | undefined, armed: boolean): string {
  if (armed) return 'Move MIDI...';
  if (!binding) return 'Learn MIDI';
  return `${binding.kind.toUpperCase()} ${binding.number} Ch ${binding.channel + 1}`;
}

export function lastMidiCaption(event: MidiEvent | null | undefined): string {
  if (!event) return 'Waiting for MIDI input';
  return `Last: ${event.device} ${String(event.kind).toUpperCase()} ${event.number}`;
}

/** The colour with one channel replaced by the typed text (a non-number reads 0, held within 0–255). */
export function colorWithChannel(color: string, channel: keyof Rgb, text: string): string {
  return rgbToHex({ ...hexToRgb(color), [channel]: parseChannel(text) });
}

/** A typed fade time: the number as typed, 0 when it does not parse. */
export function fadeValue(text: string): number {
  const v = parseFloat(text);
  return Number.isFinite(v) ? v : 0;
}
