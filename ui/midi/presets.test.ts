import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { MidiBinding } from '../store/midi';
import { exportMidiPreset, importMidiPreset, PRESET_MAX_BYTES, type PresetServices } from './presets';

const learnt: MidiBinding = {
  deviceName: 'Pad',
  kind: 'note',
  number: 36,
  channel: 0,
  action: 'pad_0',
  id: 'b1',
};

let bindings: MidiBinding[];
let files: Record<string, string>;
let picked: string | null;
let reports: [string, string][];

const services: PresetServices = {
  save: vi.fn(async () => picked),
  open: vi.fn(async () => picked),
  fileSize: async (path) => new TextEncoder().encode(files[path]).length,
  readText: async (path) => files[path],
  writeText: async (path, text) => {
    files[path] = text;
  },
  bindings: () => bindings,
  setAllBindings: (list) => (bindings = list),
  report: (title, text) => reports.push([title, text]),
};

beforeEach(() => {
  bindings = [learnt];
  files = {};
  picked = '/tmp/p.json';
  reports = [];
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('export', () => {
  it('writes the exact preset text and says where', async () => {
    await exportMidiPreset(services);
    expect(services.save).toHaveBeenCalledWith({
      filters: [{ name: 'Halvix MIDI Preset', extensions: ['json'] }],
      defaultPath: 'midi-preset.json',
    });
    expect(files['/tmp/p.json']).toBe(
      '{\n  "version": 1,\n  "bindings": [\n    {\n      "deviceName": "Pad",\n      "kind": "note",\n' +
        '      "number": 36,\n      "channel": 0,\n      "action": "pad_0",\n      "id": "b1"\n    }\n  ]\n}',
    );
    expect(reports).toEqual([['Export Successful', 'MIDI preset saved to /tmp/p.json']]);
  });

  it('a cancelled dialog does nothing; a failed write is reported', async () => {
    picked = null;
    await exportMidiPreset(services);
    expect(reports).toEqual([]);
    picked = '/tmp/p.json';
    await exportMidiPreset({ ...services, writeText: () => Promise.reject('failed to write /tmp/p.json') });
    expect(reports).toEqual([['Export Failed', 'failed to write /tmp/p.json']]);
  });
});

describe('import', () => {
  it('round-trips an export and loads an empty list', async () => {
    await exportMidiPreset(services);
    bindings = [];
    await importMidiPreset(services);
    expect(bindings).toEqual([learnt]);
    files['/tmp/p.json'] = '{"version": 7, "bindings": []}';
    await importMidiPreset(services);
    expect(bindings).toEqual([]);
    expect(reports.slice(1)).toEqual([
      ['Import Successful', 'Loaded 1 bindings.'],
      ['Import Successful', 'Loaded 0 bindings.'],
    ]);
  });

  it('gives a missing or repeated id a fresh one', async () => {
    const noId: Partial<MidiBinding> = { ...learnt };
    delete noId.id;
    files['/tmp/p.json'] = JSON.stringify({
      bindings: [noId, { ...learnt, number: 37 }, { ...learnt, number: 38 }],
    });
    await importMidiPreset(services);
    const ids = bindings.map((b) => b.id);
    expect(new Set(ids).size).toBe(3);
    expect(ids[1]).toBe('b1');
    expect(ids.every((id) => typeof id === 'string' && id !== '')).toBe(true);
  });

  const entry = (patch: Record<string, unknown>) =>
    JSON.stringify({ version: 1, bindings: [learnt, { ...learnt, ...patch }] });
  it.each([
    ['a bare array', '[]', 'Error: Invalid preset format.'],
    ['no bindings', '{"version":1}', 'Error: Invalid preset format.'],
    ['bindings not a list', '{"bindings":{}}', 'Error: Invalid preset format.'],
    ['null', 'null', 'Error: Invalid preset format.'],
    [
      'an entry that is no object',
      JSON.stringify({ bindings: [learnt, 3] }),
      'Error: Invalid preset format.',
    ],
    ['a device that is no text', entry({ deviceName: 1 }), 'Error: Invalid preset format.'],
    ['an action that is no text', entry({ action: null }), 'Error: Invalid preset format.'],
    ['another kind', entry({ kind: 'pitch' }), 'Error: Invalid preset format.'],
    ['a number past 127', entry({ number: 128 }), 'Error: Invalid preset format.'],
    ['a fractional number', entry({ number: 1.5 }), 'Error: Invalid preset format.'],
    ['a channel past 15', entry({ channel: 16 }), 'Error: Invalid preset format.'],
    ['a negative channel', entry({ channel: -1 }), 'Error: Invalid preset format.'],
    ['too large', ' '.repeat(PRESET_MAX_BYTES) + '{"bindings":[]}', 'Error: Preset file is too large.'],
  ])('%s is refused and changes nothing', async (_what, text, shown) => {
    files['/tmp/p.json'] = text;
    await importMidiPreset(services);
    expect(reports).toEqual([['Import Failed', shown]]);
    expect(bindings).toEqual([learnt]);
  });

  it('text that is not JSON shows the parser’s words; a cancel does nothing', async () => {
    files['/tmp/p.json'] = '{"bindings": [';
    await importMidiPreset(services);
    expect(reports).toEqual([['Import Failed', expect.stringMatching(/^SyntaxError: /)]]);
    picked = null;
    await importMidiPreset(services);
    expect(reports).toHaveLength(1);
    expect(bindings).toEqual([learnt]);
  });
});
