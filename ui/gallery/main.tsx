import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/index.css';
import { applyTheme } from '../styles/theme';
import { IconGallery } from './IconGallery';
import { ThemeGallery } from './ThemeGallery';

// Page tests switch themes through this as well as through the buttons.
(window as unknown as { applyTheme: typeof applyTheme }).applyTheme = applyTheme;

function Gallery() {
  return (
    <div className="h-full overflow-auto p-6 space-y-8">
      <ThemeGallery />
      <IconGallery />
    </div>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Gallery />
  </StrictMode>,
);
