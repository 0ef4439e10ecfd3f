// Test page of the pads view: the view with the dialog host, a switch that leaves it for another view, and
// the stores, the engine and a counting stand-in for the deck's stop on `globalThis.padsViewLab`.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { create } from 'zustand';
import '../styles/index.css';
import { DialogHost, useDialog } from '../app/Dialog';
import { AudioEngine } from '../audio/engine';
import { wireVoiceReadout } from '../app/wiring';
import { AudioDoor } from '../hooks/useAudio';
import { audioObjects } from '../testing/audio';
import { musicPlayer } from '../audio/musicPlayer';
import { PadsView } from '../pads/PadsView';
import { usePads } from '../store/pads';

// The meters follow the voices, as on the page.
wireVoiceReadout(AudioEngine);

const deck = { stops: 0 };
musicPlayer.stop = () => void deck.stops++;

const useLab = create<{ view: 'pads' | 'scenes' }>(() => ({ view: 'pads' }));

function Lab() {
  const view = useLab((s) => s.view);
  return (
    <div style={{ width: 1000, height: 760 }}>
      {view === 'pads' ? <PadsView /> : <div data-view="scenes">Scenes</div>}
      <DialogHost />
    </div>
  );
}

Object.assign(globalThis, {
  padsViewLab: {
    usePads,
    useDialog,
    AudioEngine,
    deck,
    showView: (view: 'pads' | 'scenes') => useLab.setState({ view }),
    voiceKeys: () => Object.values(AudioEngine.getSfxLevels()).map((l) => l.padId),
  },
});

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AudioDoor.Provider value={audioObjects({ deck: musicPlayer, mixer: AudioEngine })}>
      <Lab />
    </AudioDoor.Provider>
  </StrictMode>,
);
