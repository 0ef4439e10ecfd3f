// Pad playback settings: the stored record, its defaults, and what a voice actually plays from them.

/** Per-pad playback settings; all times in seconds. */
export interface PadSettings {
  volume: number;
  pitch: number;
  pan: number;
  reverb: number;
  fadeIn: number;
  fadeOut: number;
  attack: number;
  /** Stored and carried with the pad; playback does not use it. */
  release: number;
  startOffset: number;
  /** End of the played region; absent means the end of the file. */
  endOffset?: number;
}

/** The settings a fresh or cleared pad gets (each pad takes its own copy). */
export const DEFAULT_PAD_SETTINGS: Readonly<PadSettings> = Object.freeze({
  volume: 0.85,
  pitch: 1,
  pan: 0,
  reverb: 0,
  fadeIn: 0,
  fadeOut: 0,
  attack: 0,
  release: 0,
  startOffset: 0,
  endOffset: undefined,
});

/** The values a voice plays with, every one finite and in range. */
export interface VoiceSettings {
  volume: number;
  pitch: number;
  pan: number;
  reverb: number;
  fadeIn: number;
  fadeOut: number;
  attack: number;
  startOffset: number;
  endOffset: number | undefined;
}

export const MIN_PITCH = 0.5;
export const MAX_PITCH = 2;

function num(value: unknown, fallback: number, min: number, max: number): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return fallback;
  return Math.min(max, Math.max(min, value));
}

/**
 * Reads a settings record as playback uses it. A missing or non-finite field takes the playback default
 * (volume 1, attack 0.05, the rest neutral); values are held in range so a crafted scene can never play
 * louder than unity, at an absurd rate, or make the scheduling calls throw.
 */
export function voiceSettings(settings: Partial<PadSettings> | null | undefined): VoiceSettings {
  const s = (settings ?? {}) as Record<string, unknown>;
  const end = s.endOffset;
  return {
    volume: num(s.volume, 1, 0, 1),
    pitch: num(s.pitch, 1, MIN_PITCH, MAX_PITCH),
    pan: num(s.pan, 0, -1, 1),
    reverb: num(s.reverb, 0, 0, 1),
    fadeIn: num(s.fadeIn, 0, 0, Infinity),
    fadeOut: num(s.fadeOut, 0, 0, Infinity),
    attack: num(s.attack, 0.05, 0, Infinity),
    startOffset: num(s.startOffset, 0, 0, Infinity),
    endOffset: typeof end === 'number' && Number.isFinite(end) ? end : undefined,
  };
}

/** Where a voice starts in its buffer and how it runs on the context's clock. */
export interface VoiceTiming {
  /** Start of the region, buffer seconds. */
  start: number;
  /** Length of the region, buffer seconds. */
  length: number;
  /** How long one pass of the region really sounds: length / pitch, context seconds. */
  heard: number;
  /** Seconds until the envelope reaches its top. */
  rise: number;
  /** The envelope's top as a share of the voice's volume: 1 unless the sound ends before the rise can. */
  top: number;
  /** Seconds from the start at which the fade-out leaves the top; undefined when there is none. */
  fadeOutFrom: number | undefined;
}

export function voiceTiming(bufferDuration: number, s: VoiceSettings, loop: boolean): VoiceTiming {
  const start = Math.min(s.startOffset, Math.max(0, bufferDuration - 0.01));
  let length = bufferDuration - start;
  if (s.endOffset !== undefined && s.endOffset > start) length = Math.min(length, s.endOffset - start);
  const heard = length / s.pitch;
  // The fade-in covers a stretch of the file, like the region, so a faster rate passes it sooner.
  const fullRise = Math.max(0.001, s.attack, s.fadeIn / s.pitch);
  let rise = fullRise;
  let top = 1;
  let fadeOutFrom: number | undefined;
  if (s.fadeOut > 0 && !loop) {
    if (rise < heard) {
      fadeOutFrom = Math.max(rise, heard - s.fadeOut);
    } else {
      // The sound ends before the rise would: rise and fall meet where their lines cross, or the voice
      // would fall to 0 before it ever rose and play in silence.
      top = heard / (fullRise + s.fadeOut);
      rise = fullRise * top;
      fadeOutFrom = rise;
    }
  }
  return { start, length, heard, rise, top, fadeOutFrom };
}
