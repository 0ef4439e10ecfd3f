// The MIDI hook the application root runs for the life of the page: a run of the input while MIDI is
// enabled and the webview offers Web MIDI.
import { useEffect } from 'react';
import { useDialog } from '../app/Dialog';
import { Button } from '../components/Button';
import { dispatchAction, releaseAction } from '../control/dispatch';
import { useMixer } from '../hooks/useAudio';
import { useMidi } from '../store/midi';
import { usePads } from '../store/pads';
import { startMidiInput, type MidiAccessLike, type MidiInputDeps } from './midiRun';

type WebMidiNavigator = Navigator & {
  requestMIDIAccess?: (options?: { sysex?: boolean }) => Promise<unknown>;
};

/** Whether the webview offers Web MIDI: every MIDI path asks this first. */
export function hasWebMidi(): boolean {
  return typeof (navigator as WebMidiNavigator).requestMIDIAccess === 'function';
}

export function requestMidiAccess(): Promise<MidiAccessLike> {
  return (navigator as WebMidiNavigator).requestMIDIAccess!({ sysex: false }) as Promise<MidiAccessLike>;
}

export function announceDevice(name: string): void {
  const { show, close } = useDialog.getState();
  show({
    title: 'MIDI Device Connected',
    description: `${name} has been connected and is ready to use.`,
    content: (
      <div className="flex justify-end">
        <Button variant="primary" onClick={() => close()}>
          Got it
        </Button>
      </div>
    ),
  });
}

const pageDeps: Omit<MidiInputDeps, 'playingKeys'> = {
  requestAccess: requestMidiAccess,
  midi: () => useMidi.getState(),
  pads: () => usePads.getState(),
  dispatch: dispatchAction,
  release: releaseAction,
  announce: announceDevice,
  setInterval: (fn, ms) => window.setInterval(fn, ms),
  clearInterval: (timer) => window.clearInterval(timer as number),
  now: () => Date.now(),
};

export function MidiInput(): void {
  const enabled = useMidi((s) => s.enabled);
  const mixer = useMixer();
  useEffect(() => {
    if (!enabled || !hasWebMidi()) return;
    return startMidiInput({
      ...pageDeps,
      playingKeys: () => Object.values(mixer.getSfxLevels()).map((l) => String(l.padId)),
    });
  }, [enabled, mixer]);
}
