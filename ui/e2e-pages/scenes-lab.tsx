// Test page of the Scenes view with the dialog host, the real stores and the real archive code (outside
// the shell, so imported audio gets page-lifetime blob URLs). The stores are on `globalThis.scenesLab`.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/index.css';
import { DialogHost } from '../app/Dialog';
import { packSceneArchive } from '../scenes/archive';
import { ScenesView } from '../scenes/ScenesView';
import { usePads } from '../store/pads';
import { useScenes } from '../store/scenes';

Object.assign(globalThis, { scenesLab: { usePads, useScenes, packSceneArchive } });

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <div className="h-screen bg-bg text-slate-200">
      <ScenesView />
    </div>
    <DialogHost />
  </StrictMode>,
);
