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
import { useEffect, useMemo, useRef, useState, type DragEvent } from 'react';
import { useDeckPort, useMixer } from '../hooks/useAudio';
import { usePads } from '../store/pads';
import { askClearBank, askDeleteBank } from './bankDialogs';
import { bankCaption, loadedCount } from './bankTabsText';
import { BankTabs } from './BankTabs';
import { useKeyLearn } from './keyLearn';
import { PadEditorPanel } from './PadEditorPanel';
import { padTriggerOf, pressPad } from './padActions';
import { PadsHeader } from './PadsHeader';
import { clearedPadPatch, reorderMove } from './placement';
import { SortablePad } from './SortablePad';
import { usePadPlacement } from './usePadPlacement';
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
  const { placeFiles, armLoad } = usePadPlacement(setEditor);
  const picker = useRef<HTMLInputElement>(null);
  const mixer = useMixer();
  const deck = useDeckPort();
  const trigger = useMemo(() => padTriggerOf(mixer, deck), [mixer, deck]);
  const press = (position: number) => pressPad(trigger, position);
  const release = (position: number) => trigger.release(position);

  // Leaving the view silences every effect, those fired by key or controller too, and drops the starts
  // still decoding, so nothing begins to sound in the next view.
  useEffect(
    () => () => {
      trigger.pending.clear();
      mixer.stopAllSfx();
    },
    [mixer, trigger],
  );

  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 8 } }));

  const clearPad = (position: number) => {
    const pad = pads[position];
    if (pad) usePads.getState().setPad(activeBank, pad.id, clearedPadPatch(position));
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    const move = reorderMove(pads, active.id, over?.id);
    if (!move) return;
    usePads.getState().reorderBank(activeBank, move.from, move.to);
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
    // At least its full height; in a low window the pads keep a size to hold their texts and the view scrolls.
    <div className="flex min-h-full flex-col gap-4 p-5" data-view="pads">
      <PadsHeader
        loaded={loadedCount(pads)}
        size={size}
        activeBank={activeBank}
        onEdit={() => setEditor(selectedPad)}
        onClear={() => askClearBank(activeBank, () => usePads.getState().resetBank(activeBank))}
      />

      <div
        className="flex flex-1 flex-col gap-3"
        data-part="pad-area"
        onDragOver={onAreaDragOver}
        onDrop={onAreaDrop}
      >
        <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
          <SortableContext items={pads.map((p) => `pad-${p.id}`)} strategy={rectSortingStrategy}>
            <div className="grid flex-1 grid-cols-4 auto-rows-[minmax(64px,1fr)] gap-3" data-part="pad-grid">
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
                  onPress={() => press(position)}
                  onRelease={() => release(position)}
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
          onTest={press}
          onStop={release}
          onLoadAudio={(position) => {
            armLoad(position);
            picker.current?.click();
          }}
          onClose={() => setEditor(null)}
        />
      )}
    </div>
  );
}
