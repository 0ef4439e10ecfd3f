// The controller's pad lights: the palette of note-on velocities, and which velocity each bound pad shows.
import type { MidiBinding } from '../store/midi';
import type { Bank } from '../store/pads';

/** Colours a controller's pads show, each with the note-on velocity that selects it. */
export const PAD_LIGHT_PALETTE: readonly { rgb: readonly [number, number, number]; velocity: number }[] = [
  { rgb: [255, 0, 0], velocity: 5 },
  { rgb: [255, 128, 0], velocity: 9 },
  { rgb: [255, 255, 0], velocity: 13 },
  { rgb: [0, 255, 0], velocity: 21 },
  { rgb: [0, 255, 255], velocity: 37 },
  { rgb: [0, 128, 255], velocity: 41 },
  { rgb: [0, 0, 255], velocity: 45 },
  { rgb: [128, 0, 255], velocity: 49 },
  { rgb: [255, 0, 255], velocity: 53 },
  { rgb: [255, 0, 128], velocity: 57 },
  { rgb: [255, 255, 255], velocity: 3 },
];

/** The velocity of the palette colour nearest to a "#rrggbb" or "#rgb" text; one that reads as no number is black. */
export function nearestPadLightVelocity(colour: string): number {
  let hex = String(colour).replace('#', '');
  if (hex.length === 3) hex = [...hex].map((d) => d + d).join('');
  const read = parseInt(hex, 16);
  const n = Number.isNaN(read) ? 0 : read;
  const rgb = [(n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff];
  let best = PAD_LIGHT_PALETTE[0];
  let bestDistance = Infinity;
  for (const entry of PAD_LIGHT_PALETTE) {
    const d = entry.rgb.reduce((sum, c, i) => sum + (c - rgb[i]) ** 2, 0);
    if (d < bestDistance) {
      best = entry;
      bestDistance = d;
    }
  }
  return best.velocity;
}

export interface Light {
  deviceName: string;
  channel: number;
  number: number;
  velocity: number;
}

const PAD_ACTION = /^pad_(\d+)$/;
const BLINK_MS = 500;

/**
 * The light of every note bound to a pad, by light key (device, channel and note joined by "_"): 0 for a
 * missing or empty pad, 127/0 every 250 ms while it sounds, else its colour's palette velocity.
 */
export function padLights(
  bindings: readonly MidiBinding[],
  bank: Bank | undefined,
  bankIndex: number,
  playing: ReadonlySet<string>,
  now: number,
): Map<string, Light> {
  const lights = new Map<string, Light>();
  for (const b of bindings) {
    const match = b.kind === 'note' ? PAD_ACTION.exec(b.action) : null;
    if (!match) continue;
    const pad = bank?.[Number(match[1])];
    let velocity: number;
    if (!pad || pad.source.kind === 'empty') velocity = 0;
    else if (playing.has(`${bankIndex}-${pad.id}`)) velocity = now % BLINK_MS < BLINK_MS / 2 ? 127 : 0;
    else velocity = nearestPadLightVelocity(pad.color);
    lights.set(`${b.deviceName}_${b.channel}_${b.number}`, {
      deviceName: b.deviceName,
      channel: b.channel,
      number: b.number,
      velocity,
    });
  }
  return lights;
}
