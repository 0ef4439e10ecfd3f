import { createRoot } from 'react-dom/client';
import { loadStoredState } from '../store/persist';
import { fontHost, isNativeRuntime, stateHost } from './bridge';
import { fitFontStacks, loadFirstFaces } from '../styles/fontStacks';
import { AudioDoor } from '../hooks/useAudio';
import { Guard } from './ErrorBoundary';
import '../styles/index.css';

async function start() {
  // Every stored value is read before any store exists, so each store's first state is the stored one.
  performance.mark('halvix:state-requested');
  const fonts = fontHost();
  // The type is made ready for the first layout beside the stored state's read: none waits for another.
  const [stored] = await Promise.all([
    loadStoredState(stateHost()),
    fonts && fitFontStacks(document.documentElement, fonts),
    loadFirstFaces(document.fonts),
  ]);
  const [{ AppFailure, AppRoot }, { resetStorageOnce }, { pageAudio, wirePage }] = await Promise.all([
    import('./App'),
    import('../store/reset'),
    import('./wiring'),
  ]);
  performance.mark('halvix:stores-filled');
  const showStoredNotices = await wirePage(stored, isNativeRuntime());
  resetStorageOnce();
  // No strict-mode wrapper: every start-up effect runs once per page load.
  createRoot(document.getElementById('root')!).render(
    <AudioDoor.Provider value={pageAudio()}>
      <Guard name="window" fallback={(failure) => <AppFailure {...failure} />}>
        <AppRoot />
      </Guard>
    </AudioDoor.Provider>,
  );
  showStoredNotices();
}

void start();
