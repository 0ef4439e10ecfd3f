// Pads whose audio could not be played at their last press, so the grid can say so. Memory only: a
// fault belongs to the audio address it was met with and is gone at the next start.
import { create } from 'zustand';

export interface PadFault {
  /** The audio address that failed; a pad given other audio no longer shows the fault. */
  url: string;
  reason: string;
}

interface PadFaultsState {
  /** By voice key ("<bank>-<pad id>"). */
  faults: Record<string, PadFault>;
  report: (key: string, url: string, reason: string) => void;
  clear: (key: string) => void;
}

export const usePadFaults = create<PadFaultsState>()((set) => ({
  faults: {},
  report: (key, url, reason) => set((s) => ({ faults: { ...s.faults, [key]: { url, reason } } })),
  clear: (key) =>
    set((s) => {
      if (!(key in s.faults)) return s;
      const faults = { ...s.faults };
      delete faults[key];
      return { faults };
    }),
}));

/** The fault a pad shows: one met with the audio it holds now. */
export function padFault(faults: Record<string, PadFault>, key: string, url: string | undefined) {
  const fault = faults[key];
  return fault && fault.url === url ? fault : undefined;
}
