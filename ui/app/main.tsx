import { createRoot } from 'react-dom/client';
import { flushStoredState, loadStoredState } from '../store/persist';
import { stateHost } from './bridge';
import { Guard } from './ErrorBoundary';
import '../styles/index.css';

async function start() {
  // Every stored value is read before any store exists, so each store's first state is the stored one.
  performance.mark('halvix:state-requested');
  const notice = await loadStoredState(stateHost());
  const [{ AppFailure, AppRoot }, { resetStorageOnce }, { useDialog }] = await Promise.all([
    import('./App'),
    import('../store/reset'),
    import('./Dialog'),
  ]);
  performance.mark('halvix:stores-filled');
  resetStorageOnce();
  // A run driven by WebDriver reaches the stores, so its tests can change them as the views do.
  if (navigator.webdriver) {
    Object.defineProperty(window, '__halvixStores', {
      value: { ...(await import('../store/index')), flushStoredState },
    });
    const [{ musicPlayer, preloadTrackBuffer }, { createPeakMemo, trackPeakMemo }] = await Promise.all([
      import('../audio/musicPlayer'),
      import('../waveform/peakMemo'),
    ]);
    Object.defineProperty(window, '__halvixDeck', {
      value: { musicPlayer, preloadTrackBuffer, peakMemo: { createPeakMemo, trackPeakMemo } },
    });
  }
  // No strict-mode wrapper: every start-up effect runs once per page load.
  createRoot(document.getElementById('root')!).render(
    <Guard name="window" fallback={(failure) => <AppFailure {...failure} />}>
      <AppRoot />
    </Guard>,
  );
  if (notice)
    useDialog.getState().show({ title: 'Stored state', content: <p className="p-6 text-sm">{notice}</p> });
}

void start();
