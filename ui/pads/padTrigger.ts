// Triggering of the pads, by the pointer and by keys or controllers: the five modes, and the starts that
// wait for decoding. Both roads share the voice key, the loop toggle, the kill rule and the pending set;
// only the pointer selects the pad and lets a drop pad stop the deck and the other drop pads.
import type { MixerPort } from '../audio/ports';
import type { ActionHandlers } from '../control/actions';
import type { Bank, Pad, PadMode } from '../store/pads';
import { voiceKey } from './voices';

export type TriggerEngine = Pick<MixerPort, 'stopSfxByPadId' | 'stopAllSfx' | 'playSfx' | 'playDataUrl'>;

export interface TriggerDeps {
  engine: TriggerEngine;
  loadBuffer: (url: string) => Promise<AudioBuffer>;
  stopDeck: () => void;
  /** The pads store of the moment. */
  pads: () => { banks: Bank[]; activeBank: number; selectPad: (position: number) => void };
  /** Told when a pad's audio cannot play at all (a fresh press clears it first), or plays again. */
  faults?: { report: (key: string, url: string, reason: string) => void; clear: (key: string) => void };
}

export interface PadTrigger {
  /** A pointer press; the promise settles when the start (if any) has played or been dropped. */
  trigger: (position: number) => Promise<void>;
  /** A key or controller press: no selection, and a drop pad plays like a one-shot. Settles like `trigger`. */
  fire: (position: number) => Promise<void>;
  /** A release by pointer, key or controller: stops a hold pad of the active bank, a start still decoding too. */
  release: (position: number) => void;
  /** Voice keys whose start waits for decoding. */
  pending: Set<string>;
}

const engineMode = (mode: PadMode) => (mode === 'kill' || mode === 'drop' ? 'one_shot' : mode);

export function createPadTrigger({ engine, loadBuffer, stopDeck, pads, faults }: TriggerDeps): PadTrigger {
  const pending = new Set<string>();

  function stopOtherDrops(banks: Bank[], activeBank: number, pad: Pad) {
    banks.forEach((bank, b) =>
      bank?.forEach((other) => {
        if (other?.mode !== 'drop' || (b === activeBank && other.id === pad.id)) return;
        engine.stopSfxByPadId(voiceKey(b, other.id));
      }),
    );
  }

  async function start(position: number, byPointer: boolean): Promise<void> {
    const { banks, activeBank, selectPad } = pads();
    if (byPointer) selectPad(position);
    const pad = banks[activeBank]?.[position];
    if (!pad || pad.source?.kind !== 'user') return;
    const key = voiceKey(activeBank, pad.id);
    // A second press of a sounding loop only stops it.
    if (pad.mode === 'loop' && engine.stopSfxByPadId(key)) return;
    engine.stopSfxByPadId(key);
    if (pad.mode === 'kill') {
      stopDeck();
      engine.stopAllSfx();
    } else if (pad.mode === 'drop' && byPointer) {
      stopDeck();
      stopOtherDrops(banks, activeBank, pad);
    }
    const url = pad.source.dataUrl;
    if (!url) return;
    const mode = engineMode(pad.mode);
    pending.add(key);
    let buffer: AudioBuffer | undefined;
    try {
      buffer = await loadBuffer(url);
    } catch {
      buffer = undefined;
    }
    // Gone from the set: a hold release came meanwhile, or another press of the pad has played it.
    if (!pending.delete(key)) return;
    faults?.clear(key);
    const cannotPlay = (reason: string) => faults?.report(key, url, reason);
    try {
      if (buffer) engine.playSfx(buffer, pad.settings, mode, key);
      else engine.playDataUrl(url, pad.settings, mode, key, cannotPlay);
    } catch (error) {
      cannotPlay(error instanceof Error ? error.message : String(error));
    }
  }

  function release(position: number): void {
    const { banks, activeBank } = pads();
    const pad = banks[activeBank]?.[position];
    if (!pad || pad.mode !== 'hold') return;
    const key = voiceKey(activeBank, pad.id);
    pending.delete(key);
    engine.stopSfxByPadId(key);
  }

  return {
    trigger: (position) => start(position, true),
    fire: (position) => start(position, false),
    release,
    pending,
  };
}

/** The registry's `pad_<n>` handler: a key or controller press fires the pad, its release lets it go. */
export const padHandler =
  (trigger: PadTrigger): ActionHandlers['pad'] =>
  (position, { phase }) =>
    phase === 'press' ? trigger.fire(position) : trigger.release(position);
