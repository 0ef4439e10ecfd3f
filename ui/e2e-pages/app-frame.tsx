// Test entry: the application root as the product starts it, with the frame's stores, the engine and the
// deck on `frameLab` so page tests can open dialogs, lay out pads and bindings and read state from outside.
import { createRoot } from 'react-dom/client';
import { AppRoot } from '../app/App';
import { AudioEngine } from '../audio/engine';
import { musicPlayer } from '../audio/musicPlayer';
import { useDialog } from '../app/Dialog';
import { pageAudio, wireActions, wireAudio } from '../app/wiring';
import { AudioDoor } from '../hooks/useAudio';
import { useCues, useLayout, useLibrary, usePads, useSettings, useShortcuts, useView } from '../store';
import { resetStorageOnce } from '../store/reset';
import '../styles/index.css';

resetStorageOnce();
wireAudio();
wireActions();
Object.assign(window, {
  frameLab: {
    useDialog,
    useLayout,
    useSettings,
    useView,
    usePads,
    useShortcuts,
    useLibrary,
    useCues,
    AudioEngine,
    musicPlayer,
  },
});
createRoot(document.getElementById('root')!).render(
  <AudioDoor.Provider value={pageAudio()}>
    <AppRoot />
  </AudioDoor.Provider>,
);
