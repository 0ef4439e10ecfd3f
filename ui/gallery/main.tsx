import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/index.css';
import { applyTheme } from '../styles/theme';
import { ControlGallery } from './ControlGallery';
import { IconGallery } from './IconGallery';
import { ThemeGallery } from './ThemeGallery';

// Page tests switch themes through this as well as through the buttons.
(window as unknown as { applyTheme: typeof applyTheme }).applyTheme = applyTheme;

// gallery.html#controls shows the controls alone, so they sit inside the window for the page tests.
function Gallery() {
  const controlsOnly = location.hash === '#controls';
  return (
    <div className="h-full overflow-auto p-6 space-y-8">
      {!controlsOnly && <ThemeGallery />}
      {!controlsOnly && <IconGallery />}
      <ControlGallery />
    </div>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Gallery />
  </StrictMode>,
);
