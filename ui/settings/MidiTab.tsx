// The MIDI tab: controller input, learn and presets land here.
export function MidiTab() {
  return (
    <div className="p-6 text-sm text-slate-500" data-placeholder="MidiTab">
      MIDI
    </div>
  );
}
