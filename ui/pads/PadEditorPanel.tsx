import { Button } from '../components/Button';
import { useMidi } from '../store/midi';
import { usePads } from '../store/pads';
import { useShortcuts } from '../store/shortcuts';
import { padAction, type ActionId } from '../control/actions';
import { PadEditor } from './PadEditor';

export interface PadEditorPanelProps {
  /** Position of the pad in the active bank. */
  position: number;
  /** The key-learn target of the view (see useKeyLearn). */
  keyLearnTarget: ActionId | null;
  onLearnKey: (action: ActionId) => void;
  onTest: (position: number) => void;
  onStop: (position: number) => void;
  onLoadAudio: (position: number) => void;
  onClose: () => void;
}

/**
 * The pad editor in its modal panel, wired to the stores: it edits the pad at `position` of the active bank,
 * so a bank switch while it is open shows the pad at the same position of the new bank. Nothing when there
 * is no pad there.
 */
export function PadEditorPanel({
  position,
  keyLearnTarget,
  onLearnKey,
  onTest,
  onStop,
  onLoadAudio,
  onClose,
}: PadEditorPanelProps) {
  const bankIndex = usePads((s) => s.activeBank);
  const pad = usePads((s) => s.banks[s.activeBank]?.[position]);
  const { setPad, setPadSettings } = usePads.getState();
  const action = padAction(position);
  const boundKey = useShortcuts((s) => s.bindings.find((b) => b.action === action)?.key) || undefined;
  const midiBinding = useMidi((s) => s.bindings.find((b) => b.action === action));
  const midiArmed = useMidi((s) => s.learnTarget === action);
  const lastMidiEvent = useMidi((s) => s.lastEvent);
  if (!pad) return null;

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center">
      <div
        className="absolute inset-0 bg-black/60 backdrop-blur-sm"
        data-part="editor-backdrop"
        onClick={onClose}
      />
      {/* Only the body scrolls, so "Save & Close" stays in reach in a low window. */}
      <div className="relative w-[600px] max-h-[85vh] flex flex-col surface shadow-xl animate-scale-in">
        <div className="min-h-0 flex-1 overflow-y-auto" data-part="editor-body">
          <PadEditor
            pad={pad}
            position={position}
            bankIndex={bankIndex}
            boundKey={boundKey}
            learningKey={keyLearnTarget === action}
            midiBinding={midiBinding}
            midiArmed={midiArmed}
            lastMidiEvent={lastMidiEvent}
            onChangeSettings={(patch) => setPadSettings(bankIndex, pad.id, patch)}
            onChangeLabel={(label) => setPad(bankIndex, pad.id, { label })}
            onChangeColor={(color) => setPad(bankIndex, pad.id, { color })}
            onChangeMode={(mode) => setPad(bankIndex, pad.id, { mode })}
            onTest={() => onTest(position)}
            onStop={() => onStop(position)}
            onLearnKey={() => onLearnKey(action)}
            onClearKey={() => useShortcuts.getState().removeBinding(action)}
            onLearnMidi={() => useMidi.getState().setLearnTarget(action)}
            onClearMidi={(id) => useMidi.getState().removeBinding(id)}
            onLoadAudio={() => onLoadAudio(position)}
            onClose={onClose}
          />
        </div>
        <div className="flex shrink-0 justify-end border-t border-border px-5 py-3">
          <Button variant="primary" onClick={onClose}>
            Save & Close
          </Button>
        </div>
      </div>
    </div>
  );
}
