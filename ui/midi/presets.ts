// The MIDI preset file: `{"version": 1, "bindings": [...]}`, written for a profile's exchange and read back
// only when every entry is a binding the input can use, so a bad file never reaches the store.
import { randomId } from '../store/ids';
import { isMidiBindingEntry, type MidiBinding } from '../store/midi';

export const PRESET_FILE_NAME = 'midi-preset.json';
export const PRESET_FILTER = { name: 'Halvix MIDI Preset', extensions: ['json'] };
/** Larger files are refused before they are read: a preset of every control of a large desk is far below. */
export const PRESET_MAX_BYTES = 1024 * 1024;

export const INVALID_PRESET = 'Invalid preset format.';
export const PRESET_TOO_LARGE = 'Preset file is too large.';

/** The file's text: two-space indent, no newline at the end. */
export function presetText(bindings: readonly MidiBinding[]): string {
  return JSON.stringify({ version: 1, bindings }, null, 2);
}

/**
 * Every entry must be an object with text `deviceName` and `action`, `kind` "note" or "cc", `number` an
 * integer 0-127 and `channel` 0-15; an `id` that is missing or repeated is replaced by a fresh one. Throws
 * "Invalid preset format." for anything else.
 */
export function checkedBindings(list: unknown): MidiBinding[] {
  if (!Array.isArray(list) || !list.every(isMidiBindingEntry)) throw new Error(INVALID_PRESET);
  const seen = new Set<string>();
  return list.map((entry) => {
    let id = typeof entry.id === 'string' && entry.id !== '' && !seen.has(entry.id) ? entry.id : randomId();
    while (seen.has(id)) id = randomId();
    seen.add(id);
    return { ...entry, id } as MidiBinding;
  });
}

/** The bindings of a preset file's text; `version` is not read. */
export function parsePreset(text: string): MidiBinding[] {
  const value: unknown = JSON.parse(text);
  if (typeof value !== 'object' || value === null || Array.isArray(value) || !('bindings' in value))
    throw new Error(INVALID_PRESET);
  return checkedBindings((value as { bindings: unknown }).bindings);
}

/** What the two file operations touch. */
export interface PresetServices {
  save: (options: { filters: (typeof PRESET_FILTER)[]; defaultPath: string }) => Promise<string | null>;
  open: (options: {
    multiple: false;
    filters: (typeof PRESET_FILTER)[];
  }) => Promise<string | string[] | null>;
  fileSize: (path: string) => Promise<number>;
  readText: (path: string) => Promise<string>;
  writeText: (path: string, text: string) => Promise<void>;
  bindings: () => MidiBinding[];
  setAllBindings: (bindings: MidiBinding[]) => void;
  report: (title: string, text: string) => void;
}

export async function exportMidiPreset(s: PresetServices): Promise<void> {
  try {
    const path = await s.save({ filters: [PRESET_FILTER], defaultPath: PRESET_FILE_NAME });
    if (!path) return;
    await s.writeText(path, presetText(s.bindings()));
    s.report('Export Successful', `MIDI preset saved to ${path}`);
  } catch (error) {
    console.error('MIDI preset export failed:', error);
    s.report('Export Failed', String(error));
  }
}

export async function importMidiPreset(s: PresetServices): Promise<void> {
  try {
    const picked = await s.open({ multiple: false, filters: [PRESET_FILTER] });
    const path = Array.isArray(picked) ? picked[0] : picked;
    if (!path) return;
    if ((await s.fileSize(path)) > PRESET_MAX_BYTES) throw new Error(PRESET_TOO_LARGE);
    const bindings = parsePreset(await s.readText(path));
    s.setAllBindings(bindings);
    s.report('Import Successful', `Loaded ${bindings.length} bindings.`);
  } catch (error) {
    console.error('MIDI preset import failed:', error);
    s.report('Import Failed', String(error));
  }
}
