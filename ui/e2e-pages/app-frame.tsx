// Test entry: the application root as the product starts it, with the frame's stores, the engine and the
// deck on `frameLab` so page tests can open dialogs, lay out pads and bindings and read state from outside.
import { createRoot } from 'react-dom/client';
import { AppRoot } from '../app/App';
import { AudioEngine } from '../audio/engine';
import { musicPlayer } from '../audio/musicPlayer';
import { useDialog } from '../app/Dialog';
import { useLayout, useLibrary, usePads, useSettings, useShortcuts, useView } from '../store';
import { resetStorageOnce } from '../store/reset';
import '../styles/index.css';

resetStorageOnce();
Object.assign(window, {
  frameLab: {
    useDialog,
    useLayout,
    useSettings,
    useView,
    usePads,
    useShortcuts,
    useLibrary,
    AudioEngine,
    musicPlayer,
  },
});
createRoot(document.getElementById('root')!).render(<AppRoot />);
