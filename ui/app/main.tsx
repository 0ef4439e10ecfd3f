import { createRoot } from 'react-dom/client';
import { loadStoredState } from '../store/persist';
import '../styles/index.css';

async function start() {
  // Every stored value is read before any store exists, so each store's first state is the stored one.
  const notice = await loadStoredState();
  const [{ AppRoot }, { resetStorageOnce }, { useDialog }] = await Promise.all([
    import('./App'),
    import('../store/reset'),
    import('./Dialog'),
  ]);
  resetStorageOnce();
  // A run driven by WebDriver reaches the stores, so its tests can change them as the views do.
  if (navigator.webdriver)
    Object.defineProperty(window, '__halvixStores', { value: await import('../store/index') });
  // No strict-mode wrapper: every start-up effect runs once per page load.
  createRoot(document.getElementById('root')!).render(<AppRoot />);
  if (notice)
    useDialog.getState().show({ title: 'Stored state', content: <p className="p-6 text-sm">{notice}</p> });
}

void start();
