// Stand-ins for the parts of later subsystems, with the shapes the application root relies on; each is
// replaced by the real one when its subsystem lands.
import { useEffect } from 'react';
import { AudioEngine } from '../audio/engine';

function Placeholder({ name }: { name: string }) {
  return (
    <div className="p-6 text-sm text-slate-500" data-placeholder={name}>
      {name}
    </div>
  );
}

/** The pad grid; leaving it stops every sound effect. */
export function PadsView() {
  useEffect(() => () => AudioEngine.stopAllSfx(), []);
  return <Placeholder name="PadsView" />;
}

export const ScenesView = () => <Placeholder name="ScenesView" />;
export const LibraryView = () => <Placeholder name="LibraryView" />;
export const QueuePanel = () => <Placeholder name="QueuePanel" />;
export const TransportPanel = () => <Placeholder name="TransportPanel" />;
export const SettingsView = () => <Placeholder name="SettingsView" />;

/** Keyboard shortcuts; inactive until the keyboard handler lands. */
export function KeyboardHandler(): void {}

/** MIDI input; inactive until the MIDI hook lands. */
export function MidiInput(): void {}

/**
 * Reads a scene archive into the scenes store; answers false when it made no scene. No archive reader
 * exists yet, so nothing is ever made and the next start tries again.
 */
export async function importHalvixFileToStore(
  _fileOrBytes: File | Uint8Array,
  _isDefault: boolean,
): Promise<boolean> {
  return false;
}
