// The MIDI tab of the settings view: the enable switch and device count, saved profiles and the preset
// file, the live signal line, and the binding list with the start of MIDI learn.
import { useEffect, useState, type ReactNode } from 'react';
import { useDialog } from '../app/Dialog';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { ListBox } from '../components/ListBox';
import { ToggleSwitch } from '../components/ToggleSwitch';
import { Tooltip } from '../components/Tooltip';
import { FIXED_ACTIONS, type ActionId } from '../control/actions';
import { useMidi, type MidiBinding } from '../store/midi';
import { hasWebMidi, requestMidiAccess } from '../midi/MidiInput';
import { exportMidiPreset, importMidiPreset } from '../midi/presets';
import { pagePresetServices } from '../midi/presetServices';

/** What the binding selector offers, in order: the fixed actions, the sixteen pads, the eight hot-cue slots. */
export const BINDABLE_ACTIONS: readonly ActionId[] = [
  ...FIXED_ACTIONS,
  ...Array.from({ length: 16 }, (_, n) => `pad_${n}` as const),
  ...Array.from({ length: 8 }, (_, n) => `cue_${n + 1}` as const),
];

const deviceCount = (n: number) =>
  n === 0 ? 'No devices detected' : `${n} connected device${n === 1 ? '' : 's'}`;

const control = (b: Pick<MidiBinding, 'kind' | 'number'>) => `${b.kind.toUpperCase()} #${b.number}`;

function Card({ children }: { children: ReactNode }) {
  return <section className="rounded-xl border border-border bg-bg-card p-4 space-y-3">{children}</section>;
}

function useDeviceCount(): number {
  const [count, setCount] = useState(0);
  useEffect(() => {
    if (!hasWebMidi()) return;
    let live = true;
    requestMidiAccess().then(
      (access) => {
        if (live) setCount([...access.inputs.values()].length);
      },
      (error) => console.error('MIDI access denied', error),
    );
    return () => {
      live = false;
    };
  }, []);
  return count;
}

function enableInput() {
  const { setEnabled } = useMidi.getState();
  if (!hasWebMidi()) {
    setEnabled(true);
    return;
  }
  const dialog = useDialog.getState();
  dialog.show({
    title: 'Connecting MIDI...',
    content: (
      <div className="flex items-center gap-3 text-sm text-slate-300">
        <div className="w-5 h-5 shrink-0 rounded-full border-2 border-primary border-t-transparent animate-spin" />
        <p>
          Waiting for browser permission...
          <br />
          Please click &quot;Allow&quot; on the popup above.
        </p>
      </div>
    ),
  });
  requestMidiAccess()
    .then(
      () => setEnabled(true),
      (error) => console.error('MIDI access denied', error),
    )
    .finally(() => useDialog.getState().close());
}

function SavePresetForm() {
  const [name, setName] = useState('');
  const save = () => {
    if (!name.trim()) return;
    useMidi.getState().savePreset(name.trim());
    useDialog.getState().close();
  };
  return (
    <form
      className="space-y-3"
      onSubmit={(e) => {
        e.preventDefault();
        save();
      }}
    >
      <label className="block space-y-1">
        <span className="text-xs text-slate-400">Preset Name</span>
        <input
          autoFocus
          className="w-full rounded-md border border-border bg-bg-surface px-2 py-1.5 text-sm text-slate-200"
          placeholder="e.g. Numark DJ2Go"
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
      </label>
      <div className="flex justify-end gap-2">
        <Button type="button" variant="ghost" onClick={() => useDialog.getState().close()}>
          Cancel
        </Button>
        <Button type="submit" variant="primary">
          Save Preset
        </Button>
      </div>
    </form>
  );
}

const selectClass =
  'rounded-md border border-border bg-bg-surface px-2 py-1.5 text-sm text-slate-200 min-w-0';

export function MidiTab() {
  const { bindings, presets, enabled, learnTarget, lastEvent } = useMidi();
  const { setEnabled, loadPreset, deletePreset, setLearnTarget, removeBinding } = useMidi.getState();
  const devices = useDeviceCount();
  const [managing, setManaging] = useState(false);

  return (
    <div className="space-y-4">
      <Card>
        <div className="flex items-center justify-between gap-4">
          <div className="flex items-center gap-3 min-w-0">
            <Icons.Piano size={20} className="text-primary shrink-0" />
            <div className="min-w-0">
              <h3 className="text-sm font-semibold text-slate-200">MIDI Integration</h3>
              <p className="text-xs text-slate-500" data-midi-devices>
                {deviceCount(devices)}
              </p>
            </div>
          </div>
          <ToggleSwitch
            size="sm"
            label="Enable Input"
            on={enabled}
            onChange={(on) => (on ? enableInput() : setEnabled(false))}
          />
        </div>

        <div className="flex items-center gap-2">
          <Icons.Layers size={16} className="text-slate-400 shrink-0" />
          <ListBox
            label="Profiles"
            className={`${selectClass} flex-1`}
            value={null}
            placeholder="Select a profile to load..."
            options={presets.map((p) => ({
              value: p.id,
              label: `${p.name} (${p.bindings.length} bindings)`,
            }))}
            onChange={loadPreset}
          />
          <Button
            size="sm"
            onClick={() =>
              useDialog.getState().show({ title: 'Save MIDI Preset', content: <SavePresetForm /> })
            }
          >
            <Icons.Save size={14} />
            Save Profile
          </Button>
          <Button
            size="icon"
            variant="ghost"
            aria-label="Manage profiles"
            aria-pressed={managing}
            onClick={() => setManaging((m) => !m)}
          >
            <Icons.Settings size={14} />
          </Button>
          <div className="h-5 w-px bg-border" />
          <Tooltip label="Export to File">
            <Button
              size="icon"
              variant="ghost"
              aria-label="Export to File"
              onClick={() => void exportMidiPreset(pagePresetServices)}
            >
              <Icons.Download size={14} />
            </Button>
          </Tooltip>
          <Tooltip label="Import from File">
            <Button
              size="icon"
              variant="ghost"
              aria-label="Import from File"
              onClick={() => void importMidiPreset(pagePresetServices)}
            >
              <Icons.Upload size={14} />
            </Button>
          </Tooltip>
        </div>

        {managing && (
          <div className="rounded-lg border border-border p-3 space-y-2" data-midi-profiles>
            {presets.length === 0 ? (
              <p className="text-xs text-slate-500">No profiles saved yet.</p>
            ) : (
              <>
                <h4 className="text-xs font-semibold text-slate-400">Manage Saved Profiles</h4>
                {presets.map((p) => (
                  <div key={p.id} className="flex items-center justify-between text-sm text-slate-300">
                    <span>{`${p.name} (${p.bindings.length})`}</span>
                    <Button
                      size="icon"
                      variant="ghost"
                      aria-label={`Delete ${p.name}`}
                      onClick={() => deletePreset(p.id)}
                    >
                      <Icons.Trash size={14} />
                    </Button>
                  </div>
                ))}
              </>
            )}
          </div>
        )}
      </Card>

      <Card>
        <div className="flex items-center justify-between gap-4">
          <h3 className="flex items-center gap-2 text-sm font-semibold text-slate-200">
            <Icons.ListMusic size={16} className="text-primary" />
            Active Mappings
          </h3>
          <ListBox
            label="Add binding"
            className={selectClass}
            value={null}
            placeholder="+ Add new binding…"
            options={BINDABLE_ACTIONS.map((a) => ({ value: a, label: a }))}
            onChange={setLearnTarget}
          />
        </div>

        <div className="flex items-center gap-2 text-xs font-mono" data-midi-signal>
          <span
            className={`inline-block w-2 h-2 rounded-full ${lastEvent ? 'bg-success shadow-glow' : 'bg-slate-600'}`}
            data-lit={lastEvent ? 'true' : 'false'}
          />
          <span className="text-slate-400">Signal</span>
          <span className="text-slate-300 truncate" data-midi-last>
            {lastEvent
              ? `${lastEvent.device} • ${control(lastEvent)} • Ch ${lastEvent.channel + 1} • Val ${lastEvent.value}`
              : 'WAITING FOR INPUT...'}
          </span>
        </div>

        {learnTarget && (
          <div className="flex items-center justify-between gap-3 rounded-lg border border-primary/50 bg-primary/10 p-3">
            <p className="text-sm text-slate-200 animate-pulse" data-midi-learn>
              Move a control on your MIDI device to bind &quot;{learnTarget}&quot;
            </p>
            <Button size="sm" onClick={() => setLearnTarget(null)}>
              Cancel
            </Button>
          </div>
        )}

        {bindings.length === 0 && !learnTarget ? (
          <div className="py-6 text-center space-y-1">
            <p className="text-sm text-slate-400">No active bindings.</p>
            <p className="text-xs text-slate-500">
              Select &quot;+ Add new binding&quot; above to start mapping.
            </p>
          </div>
        ) : (
          <ul className="space-y-1.5">
            {bindings.map((b) => (
              <li
                key={b.id}
                className="group flex items-center gap-3 rounded-lg bg-bg-surface px-3 py-2"
                data-midi-binding={b.action}
              >
                <Icons.Settings size={14} className="text-slate-500 shrink-0" />
                <div className="min-w-0 flex-1">
                  <div className="text-[10px] uppercase tracking-wide text-slate-500">Control</div>
                  <div className="text-sm text-slate-200 font-mono">
                    <span data-midi-control>{control(b)}</span>{' '}
                    <span className="text-slate-500" data-midi-channel>{`Ch ${b.channel + 1}`}</span>
                  </div>
                </div>
                <div className="min-w-0 flex-1">
                  <div className="text-[10px] uppercase tracking-wide text-slate-500">Action mapped</div>
                  <div className="text-sm text-slate-200 font-mono">{b.action}</div>
                </div>
                <Button
                  size="icon"
                  variant="ghost"
                  aria-label={`Remove ${b.action}`}
                  className="opacity-0 group-hover:opacity-100 focus:opacity-100"
                  onClick={() => removeBinding(b.id)}
                >
                  <Icons.Trash size={14} />
                </Button>
              </li>
            ))}
          </ul>
        )}
      </Card>
    </div>
  );
}
