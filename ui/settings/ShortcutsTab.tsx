// The Shortcuts tab: the key bindings land here.
export function ShortcutsTab() {
  return (
    <div className="p-6 text-sm text-slate-500" data-placeholder="ShortcutsTab">
      Shortcuts
    </div>
  );
}
