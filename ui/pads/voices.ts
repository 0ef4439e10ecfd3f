// Reading the engine's running voices for the pad views: which pads sound, and how loud and how far.
import type { SfxLevel } from '../audio/engine';
import { VoiceReadout } from '../audio/voiceReadout';
import { useReadout } from '../hooks/useReadout';

export const voiceKey = (bankIndex: number, padId: number) => `${bankIndex}-${padId}`;

/** Ids of the pads of `bankIndex` among the voice keys "<bank>-<id>"; other keys are left out. */
export function soundingIds(levels: Iterable<SfxLevel>, bankIndex: number): Set<number> {
  const ids = new Set<number>();
  for (const { padId } of levels) {
    if (typeof padId !== 'string') continue;
    const cut = padId.indexOf('-');
    if (cut < 0) continue;
    const bank = parseInt(padId.slice(0, cut), 10);
    const id = parseInt(padId.slice(cut + 1), 10);
    if (bank === bankIndex && !Number.isNaN(id)) ids.add(id);
  }
  return ids;
}

/** Largest level and progress among the voices of one voice key. */
export function voiceLevel(levels: Iterable<SfxLevel>, key: string): VoiceLevel {
  let level = 0;
  let progress = 0;
  for (const entry of levels) {
    if (entry.padId !== key) continue;
    level = Math.max(level, entry.level);
    progress = Math.max(progress, entry.progress);
  }
  return { level, progress };
}

const sameSet = (a: Set<number>, b: Set<number>) => a.size === b.size && [...a].every((x) => b.has(x));

export interface VoiceLevel {
  level: number;
  progress: number;
}

/**
 * The ids of the pads of a bank that have a voice, read from the voice readout on every frame while
 * anything sounds. The set is replaced only when its members change, so the view redraws when a pad
 * starts or stops, not 60 times a second.
 */
export function useActivePads(bankIndex: number): Set<number> {
  return useReadout(VoiceReadout, (levels) => soundingIds(levels, bankIndex), sameSet);
}

/**
 * How many segments of a cell's meter one pad's voices light, read on every frame but changing the
 * reader only when the count does.
 */
export const useVoiceLit = (key: string): number =>
  useReadout(VoiceReadout, (levels) => litSegments(voiceLevel(levels, key).level));

/**
 * How far one pad's voices have played (0 to 1), read on every frame; with `steps` (the device pixels the
 * mark moves across) rounded to whole steps, so the reader changes only when the mark would move.
 */
export const useVoiceProgress = (key: string, steps = 0): number =>
  useReadout(VoiceReadout, (levels) => stepped(voiceLevel(levels, key).progress, steps));

/** `value` rounded to the nearest of `steps` even steps from 0 to 1; unchanged without steps. */
export const stepped = (value: number, steps: number) =>
  steps >= 1 ? Math.round(value * steps) / steps : value;

/** Segments 1–14 of a cell's meter that a level lights: segment i above 0.4 × i / 14. */
export const litSegments = (level: number) =>
  Array.from({ length: 14 }, (_, i) => level > (0.4 * (i + 1)) / 14).filter(Boolean).length;
