// The "SFX Pads" view: the grid of the active bank, pointer triggering, file drops, reordering and banks.
import {
  closestCenter,
  DndContext,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
} from '@dnd-kit/core';
import { rectSortingStrategy, SortableContext } from '@dnd-kit/sortable';
import { useEffect, useRef, useState, type DragEvent } from 'react';
import { persistUserAudio } from '../app/bridge';
import { AudioEngine, DEFAULT_PAD_SETTINGS } from '../audio/engine';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { isAudioFile } from '../components/utils';
import { padLabel, usePads } from '../store/pads';
import { askClearBank, askDeleteBank } from './bankDialogs';
import { bankCaption, loadedCount } from './bankTabsText';
import { BankTabs } from './BankTabs';
import { useKeyLearn } from './keyLearn';
import { PadEditorPanel } from './PadEditorPanel';
import { padTrigger, pressPad, releasePad } from './padActions';
import { loadedPadPatch, placementPositions } from './placement';
import { SortablePad } from './SortablePad';
import { useActivePads } from './voices';

export function PadsView() {
  const activeBank = usePads((s) => s.activeBank);
  const banks = usePads((s) => s.banks);
  const bankMeta = usePads((s) => s.bankMeta);
  const selectedPad = usePads((s) => s.selectedPad);
  const pads = banks[activeBank] ?? [];
  const sounding = useActivePads(activeBank);
  const keys = useKeyLearn();
  const [editor, setEditor] = useState<number | null>(null);
  const loadTarget = useRef<number | null>(null);
  const picker = useRef<HTMLInputElement>(null);

  // Leaving the view silences every effect, those fired by key or controller too, and drops the starts
  // still decoding, so nothing begins to sound in the next view.
  useEffect(
    () => () => {
      padTrigger.pending.clear();
      AudioEngine.stopAllSfx();
    },
    [],
  );

  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 8 } }));

  async function placeFiles(files: File[], position?: number) {
    const audio = files.filter((f) => isAudioFile(f.name));
    if (audio.length === 0) return;
    const { banks: atStart, activeBank: bank } = usePads.getState();
    const bankPads = atStart[bank] ?? [];
    const positions = placementPositions(bankPads, audio.length, position, loadTarget.current);
    loadTarget.current = null;
    for (let i = 0; i < audio.length; i++) {
      const at = positions[i];
      const pad = bankPads[at];
      if (!pad) continue;
      await loadFileIntoPad(bank, pad.id, at, audio[i]);
    }
  }

  async function loadFileIntoPad(bank: number, padId: number, position: number, file: File) {
    const url = await persistUserAudio(file);
    usePads.getState().setPad(bank, padId, loadedPadPatch(file, url));
    usePads.getState().selectPad(position);
    setEditor(position);
  }

  const clearPad = (position: number) => {
    const pad = pads[position];
    if (!pad) return;
    usePads.getState().setPad(activeBank, pad.id, {
      source: { kind: 'empty' },
      label: padLabel(position + 1),
      color: '#3B82F6',
      icon: '•',
      mode: 'one_shot',
      settings: { ...DEFAULT_PAD_SETTINGS },
    });
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over || active.id === over.id) return;
    const from = pads.findIndex((p) => `pad-${p.id}` === active.id);
    const to = pads.findIndex((p) => `pad-${p.id}` === over.id);
    if (from < 0 || to < 0) return;
    usePads.getState().reorderBank(activeBank, from, to);
    setEditor(null);
  };

  const onAreaDragOver = (e: DragEvent) => {
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  };
  const onAreaDrop = (e: DragEvent) => {
    e.preventDefault();
    void placeFiles([...e.dataTransfer.files]);
  };

  const store = usePads.getState();
  const size = pads.length;

  return (
    <div className="flex h-full flex-col gap-4 p-5" data-view="pads">
      <div className="flex items-center justify-between">
        <div className="flex items-baseline gap-3">
          <h2 className="text-lg font-bold text-slate-100">SFX Pads</h2>
          <span className="text-xs font-mono text-mute-400" data-part="loaded-count">
            {`${loadedCount(pads)}/${size} loaded`}
          </span>
        </div>
        <div className="flex items-center gap-2">
          <Button size="sm" variant="ghost" onClick={() => setEditor(selectedPad)}>
            <Icons.Edit size={14} /> Edit
          </Button>
          <Button
            size="sm"
            variant="ghost"
            onClick={() => askClearBank(activeBank, () => usePads.getState().resetBank(activeBank))}
          >
            <Icons.Trash size={14} /> Clear
          </Button>
          <span className="text-xs font-semibold text-mute-400" data-part="bank-number">
            {`Bank ${activeBank + 1}`}
          </span>
        </div>
      </div>

      <div
        className="flex min-h-0 flex-1 flex-col gap-3"
        data-part="pad-area"
        onDragOver={onAreaDragOver}
        onDrop={onAreaDrop}
      >
        <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
          <SortableContext items={pads.map((p) => `pad-${p.id}`)} strategy={rectSortingStrategy}>
            <div className="grid min-h-0 flex-1 grid-cols-4 auto-rows-fr gap-3" data-part="pad-grid">
              {pads.map((pad, position) => (
                <SortablePad
                  key={`${activeBank}-${pad.id}`}
                  position={position}
                  bankIndex={activeBank}
                  padId={pad.id}
                  color={pad.color}
                  label={pad.label}
                  source={pad.source}
                  mode={pad.mode}
                  settings={pad.settings}
                  selected={selectedPad === position}
                  sounding={sounding.has(pad.id)}
                  onSelect={() => store.selectPad(position)}
                  onEdit={() => {
                    store.selectPad(position);
                    setEditor(position);
                  }}
                  onPress={() => pressPad(position)}
                  onRelease={() => releasePad(position)}
                  onDropFiles={(files) => void placeFiles(files, position)}
                  onClear={() => clearPad(position)}
                />
              ))}
            </div>
          </SortableContext>
        </DndContext>
        <BankTabs
          banks={banks}
          bankMeta={bankMeta}
          activeBank={activeBank}
          onSelect={(index) => store.setActiveBank(index)}
          onRename={(index, name) => {
            if (name !== undefined) store.setBankMeta(index, { name });
            else if (bankMeta[index]?.name) store.setBankMeta(index, { name: undefined });
          }}
          onDelete={(index) =>
            askDeleteBank(bankCaption(bankMeta, index), loadedCount(banks[index]), () =>
              usePads.getState().removeBank(index),
            )
          }
          onAdd={() => store.addBank()}
        />
      </div>

      <input
        ref={picker}
        type="file"
        accept="audio/*"
        multiple
        hidden
        data-part="file-picker"
        onChange={(e) => {
          const files = [...(e.target.files ?? [])];
          e.target.value = '';
          void placeFiles(files);
        }}
      />

      {editor !== null && (
        <PadEditorPanel
          position={editor}
          keyLearnTarget={keys.target}
          onLearnKey={keys.learn}
          onTest={pressPad}
          onStop={releasePad}
          onLoadAudio={(position) => {
            loadTarget.current = position;
            picker.current?.click();
          }}
          onClose={() => setEditor(null)}
        />
      )}
    </div>
  );
}
