// Reading the engine's running voices for the pad views: which pads sound, and how loud and how far.
import { useEffect, useState } from 'react';
import { AudioEngine, type SfxLevel } from '../audio/engine';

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
export function voiceLevel(levels: Iterable<SfxLevel>, key: string): { level: number; progress: number } {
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

/**
 * The ids of the pads of a bank that have a voice, read on every animation frame. The set is replaced only
 * when its members change, so the view redraws when a pad starts or stops, not 60 times a second.
 */
export function useActivePads(bankIndex: number): Set<number> {
  const [ids, setIds] = useState<Set<number>>(() => new Set());
  useEffect(() => {
    let frame = 0;
    const tick = () => {
      const next = soundingIds(Object.values(AudioEngine.getSfxLevels()), bankIndex);
      setIds((was) => (sameSet(was, next) ? was : next));
      frame = requestAnimationFrame(tick);
    };
    tick();
    return () => cancelAnimationFrame(frame);
  }, [bankIndex]);
  return ids;
}

/** Level and progress of one pad's voices while it sounds, on every frame; 0 and 0 otherwise. */
export function useVoiceLevel(key: string, sounding: boolean): { level: number; progress: number } {
  const [value, setValue] = useState({ level: 0, progress: 0 });
  useEffect(() => {
    if (!sounding) return;
    let frame = 0;
    const tick = () => {
      setValue(voiceLevel(Object.values(AudioEngine.getSfxLevels()), key));
      frame = requestAnimationFrame(tick);
    };
    tick();
    return () => {
      cancelAnimationFrame(frame);
      setValue({ level: 0, progress: 0 });
    };
  }, [key, sounding]);
  return sounding ? value : { level: 0, progress: 0 };
}

/** Segments 1–14 of a cell's meter that a level lights: segment i above 0.4 × i / 14. */
export const litSegments = (level: number) =>
  Array.from({ length: 14 }, (_, i) => level > (0.4 * (i + 1)) / 14).filter(Boolean).length;
