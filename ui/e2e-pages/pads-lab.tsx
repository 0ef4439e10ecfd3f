// Test page of the pad cell, the pad editor and the audio editor: a bank grid with a stand-in for the pads
// view's file placement (blob URLs in place of the copy into the data folder) and a plain trigger.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { create } from 'zustand';
import '../styles/index.css';
import { AudioEngine } from '../audio/engine';
import { wireVoiceReadout } from '../app/wiring';
import { AudioDoor } from '../hooks/useAudio';
import { audioObjects } from '../testing/audio';
import { getAudioContext, loadAudioBuffer } from '../audio/synth';
import { PadCell, PadEditorPanel, useActivePads, useKeyLearn, voiceKey } from '../pads';
import { usePads } from '../store/pads';
import { useShortcuts } from '../store/shortcuts';

// The meters follow the voices, as on the page.
wireVoiceReadout(AudioEngine);

async function placeFile(position: number, file: File) {
  const { activeBank, banks, setPad } = usePads.getState();
  const pad = banks[activeBank][position];
  const name = file.name.replace(/\.[^.]*$/, '');
  setPad(activeBank, pad.id, {
    source: {
      kind: 'user',
      name,
      dataUrl: URL.createObjectURL(file),
      duration: 0,
      size: `${Math.max(1, Math.round(file.size / 1024))} KB`,
      date: new Date().toISOString(),
      badge: file.type || 'audio',
    },
    label: name,
    color: '#22D3EE',
  });
}

function trigger(position: number) {
  const { activeBank, banks, selectPad } = usePads.getState();
  selectPad(position);
  const pad = banks[activeBank][position];
  if (pad?.source.kind !== 'user' || !pad.source.dataUrl) return;
  const key = voiceKey(activeBank, pad.id);
  AudioEngine.stopSfxByPadId(key);
  loadAudioBuffer(pad.source.dataUrl).then(
    (buffer) => AudioEngine.playSfx(buffer, pad.settings, pad.mode, key),
    () => undefined,
  );
}

const useLabView = create<{ editor: number | null }>(() => ({ editor: null }));
const setEditor = (editor: number | null) => useLabView.setState({ editor });

function Lab() {
  const bank = usePads((s) => s.activeBank);
  const pads = usePads((s) => s.banks[s.activeBank]);
  const selected = usePads((s) => s.selectedPad);
  const sounding = useActivePads(bank);
  const editor = useLabView((s) => s.editor);
  const keys = useKeyLearn();
  return (
    <div style={{ padding: 16, width: 900 }}>
      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(4, 1fr)', gridAutoRows: 120, gap: 10 }}>
        {pads.map((pad, position) => (
          <PadCell
            key={`${bank}-${pad.id}`}
            position={position}
            bankIndex={bank}
            padId={pad.id}
            color={pad.color}
            label={pad.label}
            source={pad.source}
            mode={pad.mode}
            settings={pad.settings}
            selected={selected === position}
            sounding={sounding.has(pad.id)}
            onSelect={() => usePads.getState().selectPad(position)}
            onEdit={() => setEditor(position)}
            onPress={() => trigger(position)}
            onRelease={() => undefined}
            onDropFiles={(files) => void placeFile(position, files[0])}
            onClear={() => undefined}
          />
        ))}
      </div>
      {editor !== null && (
        <PadEditorPanel
          position={editor}
          keyLearnTarget={keys.target}
          onLearnKey={keys.learn}
          onTest={trigger}
          onStop={() => undefined}
          onLoadAudio={() => undefined}
          onClose={() => setEditor(null)}
        />
      )}
    </div>
  );
}

Object.assign(globalThis, {
  padsLab: {
    usePads,
    useShortcuts,
    AudioEngine,
    getAudioContext,
    openEditor: setEditor,
  },
});

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AudioDoor.Provider value={audioObjects({ mixer: AudioEngine })}>
      <Lab />
    </AudioDoor.Provider>
  </StrictMode>,
);
