// Stand-ins for the parts of later subsystems, with the shapes the application root relies on; each is
// replaced by the real one when its subsystem lands.
function Placeholder({ name }: { name: string }) {
  return (
    <div className="p-6 text-sm text-slate-500" data-placeholder={name}>
      {name}
    </div>
  );
}

export const TransportPanel = () => <Placeholder name="TransportPanel" />;

/** MIDI input; inactive until the MIDI hook lands. */
export function MidiInput(): void {}
