import { createRoot } from 'react-dom/client';
import { AppRoot } from './App';
import { resetStorageOnce } from '../store/reset';
import '../styles/index.css';

resetStorageOnce();

// No strict-mode wrapper: every start-up effect runs once per page load.
createRoot(document.getElementById('root')!).render(<AppRoot />);
