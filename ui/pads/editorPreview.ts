// The audio editor's preview: its voice key, and its level and progress from the voice readout.
import type { SfxLevel } from '../audio/engine';
import { VoiceReadout } from '../audio/voiceReadout';
import { useReadout } from '../hooks/useReadout';

export const PREVIEW_KEY = 'editor-preview';

export interface Preview {
  level: number;
  progress: number;
}

/** The last voice of the preview key, or null when the preview is silent. */
export function previewOf(levels: readonly SfxLevel[]): Preview | null {
  let found: Preview | null = null;
  for (const entry of levels) if (entry.padId === PREVIEW_KEY) found = entry;
  return found && { level: found.level, progress: found.progress };
}

const samePreview = (a: Preview | null, b: Preview | null) =>
  a === b || (!!a && !!b && a.level === b.level && a.progress === b.progress);

/** The preview's level and progress on every frame while it sounds; null when it is silent. */
export function usePreview(): Preview | null {
  return useReadout(VoiceReadout, previewOf, samePreview);
}
