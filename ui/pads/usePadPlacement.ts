// Placing dropped or picked audio files on the pads of the active bank, one after another.
import { useRef } from 'react';
import { storeUserAudio } from '../app/bridge';
import { notifyNotCopied } from '../notices/mediaNotices';
import { isAudioFile } from '../components/utils';
import { usePads } from '../store/pads';
import { loadedPadPatch, placementPositions } from './placement';

export interface PadPlacement {
  /** Places the audio files among `files`, from `position` or by the placement rule when none is given. */
  placeFiles: (files: File[], position?: number) => Promise<void>;
  /** Arms the position the next placement without a position starts at (the editor's Load). */
  armLoad: (position: number) => void;
}

/**
 * Each file is copied, becomes its pad's source and selects the pad; `onPlaced` hears each position, so the
 * editor ends on the last. The bank and its positions are those of the moment the placement began.
 */
export function usePadPlacement(onPlaced: (position: number) => void): PadPlacement {
  const loadTarget = useRef<number | null>(null);

  async function placeFiles(files: File[], position?: number) {
    const audio = files.filter((f) => isAudioFile(f.name));
    if (audio.length === 0) return;
    const { banks: atStart, activeBank: bank } = usePads.getState();
    const bankPads = atStart[bank] ?? [];
    const positions = placementPositions(bankPads, audio.length, position, loadTarget.current);
    loadTarget.current = null;
    for (let i = 0; i < audio.length; i++) {
      const at = positions[i];
      const pad = bankPads[at];
      if (!pad) continue;
      const { url, error } = await storeUserAudio(audio[i]);
      if (error !== undefined) {
        notifyNotCopied(
          [{ name: audio[i].name, reason: error }],
          'The pad plays it until Halvix closes; at the next start its sound is missing.',
        );
      }
      usePads.getState().setPad(bank, pad.id, loadedPadPatch(audio[i], url));
      usePads.getState().selectPad(at);
      onPlaced(at);
    }
  }

  return {
    placeFiles,
    armLoad: (position) => {
      loadTarget.current = position;
    },
  };
}
