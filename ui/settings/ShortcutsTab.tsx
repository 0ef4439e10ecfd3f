// The Shortcuts tab: the key bindings in store order, learning a key for one, adding, removing and going
// back to the defaults. While a learn is armed (it is stored, so it survives a restart) the next key press
// anywhere in the window is the learnt key.
import { useMemo, useState } from 'react';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { ListBox } from '../components/ListBox';
import { classNames } from '../components/utils';
import type { ActionId } from '../control/actions';
import { useNextKey } from '../hooks/useNextKey';
import { useShortcuts } from '../store/shortcuts';
import { SettingsSection } from './SettingsSection';

/** The actions the add menu offers, in its order. */
export const OFFERED_ACTIONS: readonly ActionId[] = [
  'play_pause',
  'stop',
  'next',
  'prev',
  'stop_all',
  'fade_out',
  'loop_toggle',
  'shuffle_toggle',
  'repeat_toggle',
  'music_vol_up',
  'music_vol_down',
  'music_mute',
  'bank_next',
  'bank_prev',
  ...Array.from({ length: 16 }, (_, n) => `pad_${n}` as const),
];

/** A key as the tab shows it: "SPACE" for the space bar, otherwise the key's name in capitals. */
export const shortcutKeyText = (key: string) => (key === ' ' ? 'SPACE' : key.toUpperCase());

export function ShortcutsTab() {
  const bindings = useShortcuts((s) => s.bindings);
  const learnTarget = useShortcuts((s) => s.learnTarget);
  const { setBinding, removeBinding, setLearnTarget, resetDefaults } = useShortcuts.getState();
  /** The action whose key the last learn took away. */
  const [replaced, setReplaced] = useState<string | null>(null);

  const take = useMemo(
    () =>
      learnTarget &&
      ((event: KeyboardEvent) => {
        const key = event.key;
        setReplaced(bindings.find((b) => b.key === key && b.action !== learnTarget)?.action ?? null);
        setBinding(learnTarget, key);
        setLearnTarget(null);
      }),
    [bindings, learnTarget, setBinding, setLearnTarget],
  );
  useNextKey(take);

  return (
    <SettingsSection title="Keyboard Shortcuts">
      {replaced !== null && (
        <p className="text-xs text-amber-400" data-shortcut-warning>
          &quot;{replaced}&quot; was unbound (replaced by this key).
        </p>
      )}
      {bindings.length === 0 ? (
        <p className="text-sm text-slate-500">No shortcuts yet.</p>
      ) : (
        <ul className="space-y-1">
          {bindings.map((b, i) => {
            const armed = b.action === learnTarget;
            return (
              <li
                key={`${b.id}-${i}`}
                data-shortcut-row={b.action}
                data-learning={armed || undefined}
                className={classNames(
                  'flex items-center justify-between gap-3 rounded-md px-2 py-1',
                  armed && 'ring-2 ring-primary',
                )}
              >
                <span className="text-sm text-slate-300 truncate">{b.label || b.action}</span>
                <span className="flex items-center gap-1 shrink-0">
                  <button
                    type="button"
                    data-shortcut-key
                    onClick={() => setLearnTarget(b.action)}
                    className={classNames(
                      'min-w-16 h-7 px-2 rounded-md border border-border bg-bg-surface font-mono text-xs text-slate-200',
                      armed && 'ring-2 ring-primary',
                    )}
                  >
                    {shortcutKeyText(b.key)}
                  </button>
                  <Button
                    variant="ghost"
                    size="sm"
                    aria-label={`Remove ${b.label || b.action}`}
                    onClick={() => removeBinding(b.action)}
                  >
                    <Icons.X size={14} />
                  </Button>
                </span>
              </li>
            );
          })}
        </ul>
      )}
      <div className="flex items-center justify-between gap-3 pt-1">
        <ListBox
          label="Add shortcut"
          className="rounded-md border border-border bg-bg-surface px-2 py-1.5 text-sm text-slate-200"
          value={null}
          placeholder="Add shortcut…"
          options={OFFERED_ACTIONS.map((action) => ({ value: action, label: action }))}
          onChange={setLearnTarget}
        />
        <Button variant="ghost" size="sm" onClick={resetDefaults}>
          Reset
        </Button>
      </div>
    </SettingsSection>
  );
}
