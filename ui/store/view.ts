import { create } from 'zustand';

export type View = 'library' | 'pads' | 'scenes' | 'settings';

export interface ViewState {
  view: View;
  /** A settings tab for the settings view to open the next time it is shown. */
  settingsTab?: string;
  setView: (view: View, settingsTab?: string) => void;
}

// Memory only: every start opens on the pads.
export const useView = create<ViewState>()((set) => ({
  view: 'pads',
  settingsTab: undefined,
  setView: (view, settingsTab) => set({ view, settingsTab }),
}));
