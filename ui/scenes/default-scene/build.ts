// Builds the default scene archive: sixteen synthesised event sounds in the first bank ("Famouse sfx"),
// four drop pads of one hit at rising pitches in the second ("Hits"), two empty banks, all packed by the
// app's own archive writer. Everything comes from fixed seeds and a fixed date, so every build gives the
// same bytes with the same locked packages. MP3s are encoded in JavaScript (./mp3), no system tool.
import { DEFAULT_PAD_SETTINGS, type PadSettings } from '../../audio/engine/settings';
import { createBank, createPad, type Pad, type PadMode } from '../../store/pads';
import type { Scene } from '../../store/scenes';
import { packSceneArchive } from '../archiveWriter';
import { encodeMp3 } from './mp3';
import { encodeWav, seededRandom, synthesise, type SoundName } from './synth';

/** The moment every entry and source carries (2025-01-01T00:00:00Z). */
const BUILT_AT = Date.UTC(2025, 0, 1);
const PAD_COLOR = '#22D3EE';

interface SoundSpec {
  sound: SoundName;
  label: string;
  /** The file's extension, and so the format: "wav", or "mp3"/"MP3" for an MP3. */
  ext: 'wav' | 'mp3' | 'MP3';
  mode?: PadMode;
  settings?: Partial<PadSettings>;
}

export const FIRST_BANK: SoundSpec[] = [
  { sound: 'airhorn', label: 'Air Horn', ext: 'wav' },
  { sound: 'applause', label: 'Applause', ext: 'mp3', settings: { fadeOut: 0.8, endOffset: 2.6 } },
  { sound: 'drumRoll', label: 'Drum Roll', ext: 'wav', settings: { startOffset: 0.2, fadeIn: 0.15 } },
  { sound: 'cymbal', label: 'Cymbal', ext: 'mp3' },
  { sound: 'rimshot', label: 'Rimshot', ext: 'wav' },
  { sound: 'fanfare', label: 'Fanfare', ext: 'MP3' },
  { sound: 'gong', label: 'Gong', ext: 'mp3' },
  { sound: 'whoosh', label: 'Whoosh', ext: 'wav' },
  { sound: 'ding', label: 'Ding', ext: 'wav' },
  { sound: 'buzzer', label: 'Buzzer', ext: 'wav' },
  {
    sound: 'crowdCheer',
    label: 'Crowd Cheer',
    ext: 'mp3',
    settings: { fadeIn: 0.3, fadeOut: 0.6, endOffset: 2.4 },
  },
  { sound: 'countdown', label: 'Countdown', ext: 'wav' },
  { sound: 'stinger', label: 'Stinger', ext: 'mp3' },
  { sound: 'recordScratch', label: 'Record Scratch', ext: 'wav', mode: 'kill' },
  { sound: 'powerDown', label: 'Power Down', ext: 'wav', mode: 'kill' },
  { sound: 'micDrop', label: 'Mic Drop', ext: 'wav', mode: 'kill' },
];

export const HIT_PITCHES = [1, 1.14, 1.34, 1.49];

const fileName = (label: string) => label.toLowerCase().replace(/[^a-z0-9]+/g, '_');

function encode(samples: Float32Array, ext: SoundSpec['ext']): Uint8Array {
  return ext === 'wav' ? encodeWav(samples) : encodeMp3(samples);
}

function userPad(id: number, label: string, name: string, url: string, bytes: Uint8Array, ext: string): Pad {
  return {
    ...createPad(id),
    label,
    color: PAD_COLOR,
    source: {
      kind: 'user',
      name,
      dataUrl: url,
      duration: 0,
      size: `${Math.max(1, Math.round(bytes.length / 1024))} KB`,
      date: new Date(BUILT_AT).toISOString(),
      badge: ext === 'wav' ? 'audio/wav' : 'audio/mpeg',
    },
  };
}

/** The default scene's record (with the audio still behind its own URLs) and those URLs' bytes. */
export function defaultScene(): { scene: Scene; audio: Map<string, Uint8Array> } {
  const audio = new Map<string, Uint8Array>();
  const add = (name: string, ext: string, bytes: Uint8Array) => {
    const url = `asset://localhost/default-scene/${name}.${ext}`;
    audio.set(url, bytes);
    return url;
  };

  const first = FIRST_BANK.map((spec, id) => {
    const name = fileName(spec.label);
    const bytes = encode(synthesise(spec.sound, 1000 + id), spec.ext);
    const pad = userPad(id, spec.label, name, add(name, spec.ext, bytes), bytes, spec.ext);
    pad.mode = spec.mode ?? 'one_shot';
    pad.settings = { ...DEFAULT_PAD_SETTINGS, ...spec.settings };
    if (pad.settings.endOffset === undefined) delete pad.settings.endOffset;
    return pad;
  });

  const hitBytes = encode(synthesise('hit', 2000), 'wav');
  const hits = createBank();
  HIT_PITCHES.forEach((pitch, id) => {
    const pad = userPad(id, `Hit ${id + 1}`, 'hit', add('hit', 'wav', hitBytes), hitBytes, 'wav');
    pad.mode = 'drop';
    pad.settings = { ...DEFAULT_PAD_SETTINGS, pitch };
    delete pad.settings.endOffset;
    hits[id] = pad;
  });

  // Pads are written in the field order of a scene's pad snapshot.
  const snapshot = ({ id, label, color, icon, mode, source, settings }: Pad): Pad => ({
    id,
    label,
    color,
    icon,
    mode,
    source,
    settings,
  });
  const banks = [first, hits, createBank(), createBank()].map((bank) => bank.map(snapshot));

  const scene: Scene = {
    id: `scene-${BUILT_AT}`,
    name: 'Halvix SFX',
    description: 'Free Pack',
    icon: '🎧',
    color: '#3B82F6',
    category: 'Custom',
    pads: banks[0],
    banks,
    bankMeta: { 0: { name: 'Famouse sfx' }, 1: { name: 'Hits' } },
    tracks: [],
    shortcuts: {},
    createdAt: BUILT_AT,
  };
  return { scene, audio };
}

/** The default scene archive's bytes. */
export async function buildDefaultSceneArchive(): Promise<Uint8Array> {
  const { scene, audio } = defaultScene();
  return packSceneArchive(scene, {
    fetchBytes: async (url) => {
      const bytes = audio.get(url);
      if (!bytes) throw new Error(`no audio for ${url}`);
      return bytes;
    },
    random: seededRandom(0x4a11),
    date: new Date(BUILT_AT),
  });
}
