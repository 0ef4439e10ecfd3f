// One incoming MIDI message as the bindings see it: kind, number, channel and value, and whether it lets go.
import type { MidiEvent } from '../store/midi';

/** The port name a message carries when the port gives none. */
export const UNNAMED_DEVICE = 'MIDI Device';

export interface ParsedMessage {
  event: MidiEvent;
  /** A note-off, or a note-on with value 0: it only ends a held pad. */
  release: boolean;
}

/** Null for a message of fewer than two bytes (clock, active sensing and the like). */
export function parseMidiMessage(
  data: ArrayLike<number>,
  device: string | null | undefined,
): ParsedMessage | null {
  if (!data || data.length < 2) return null;
  const status = data[0];
  const high = status & 0xf0;
  const kind = high === 0x90 || high === 0x80 ? 'note' : 'cc';
  const value = data.length > 2 ? data[2] : 0;
  const event: MidiEvent = {
    kind,
    number: data[1],
    channel: status & 0x0f,
    value,
    device: device || UNNAMED_DEVICE,
  };
  return { event, release: kind === 'note' && (high === 0x80 || value === 0) };
}
