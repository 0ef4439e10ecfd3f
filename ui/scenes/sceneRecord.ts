// The scene record of an archive, read as untrusted input: a record that cannot be a scene is refused,
// and everything a scene may carry is brought to what the pads and the views can safely use.
import { DEFAULT_PAD_SETTINGS } from '../audio/engine';
import { voiceSettings, type PadSettings } from '../audio/engine/settings';
import { isPlainObject } from '../store/persist';
import {
  DEFAULT_PAD_COLOR,
  PAD_BANK_SIZE,
  PAD_MODES,
  padLabel,
  uniquePadIds,
  type Pad,
  type PadMode,
  type PadSource,
} from '../store/pads';
import type { Scene } from '../store/scenes';
import { ArchiveError } from './zipLimits';

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

const text = (value: unknown, fallback: string) => (typeof value === 'string' ? value : fallback);
const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/**
 * A stored settings record from the given one: each field that holds a finite number is held to the
 * range playback allows (volume 0–1, pitch 0.5–2, pan −1…1, reverb 0–1, times not negative); anything
 * else takes the default. `endOffset` is kept only as a finite time.
 */
export function sanitizePadSettings(value: unknown): PadSettings {
  const raw = isPlainObject(value) ? value : {};
  const held = voiceSettings(raw);
  const settings: PadSettings = { ...DEFAULT_PAD_SETTINGS };
  delete settings.endOffset;
  for (const key of [
    'volume',
    'pitch',
    'pan',
    'reverb',
    'fadeIn',
    'fadeOut',
    'attack',
    'startOffset',
  ] as const) {
    if (finite(raw[key])) settings[key] = held[key];
  }
  if (finite(raw.release)) settings.release = Math.max(0, raw.release);
  if (finite(raw.endOffset) && raw.endOffset >= 0) settings.endOffset = raw.endOffset;
  return settings;
}

const LOCAL_URL = /^(data:|blob:|asset:|https?:\/\/asset\.localhost\/)/;

/**
 * A pad's audio stays on this machine: its own asset, blob and data URLs, archive references and plain
 * paths are kept, while any other URL (a stranger's web address, which would be fetched as soon as the
 * pad is shown or fired) becomes the empty text of missing audio.
 */
export function localAudioUrl(url: string): string {
  const scheme = /^([a-zA-Z][a-zA-Z0-9+.-]+):/.exec(url);
  return !scheme || LOCAL_URL.test(url) ? url : '';
}

function readSource(value: unknown): PadSource {
  if (!isPlainObject(value)) throw new ArchiveError('scene.json is not a scene: a pad has no source object');
  if (value.kind !== 'user') return { kind: 'empty' };
  return {
    kind: 'user',
    name: text(value.name, ''),
    dataUrl: localAudioUrl(text(value.dataUrl, '')),
    duration: finite(value.duration) ? value.duration : 0,
    size: text(value.size, ''),
    date: text(value.date, ''),
    badge: text(value.badge, 'audio'),
  };
}

/** A pad snapshot with exactly its seven fields; a wrong mode, colour or id falls back to a fresh pad's. */
function readPad(value: unknown, position: number): Pad {
  if (!isPlainObject(value)) throw new ArchiveError('scene.json is not a scene: a pad is not an object');
  const id = Number.isInteger(value.id) && (value.id as number) >= 0 && (value.id as number) < PAD_BANK_SIZE;
  return {
    id: id ? (value.id as number) : position,
    label: text(value.label, padLabel(position + 1)),
    color: typeof value.color === 'string' && HEX_COLOR.test(value.color) ? value.color : DEFAULT_PAD_COLOR,
    icon: text(value.icon, '•'),
    mode: PAD_MODES.includes(value.mode as PadMode) ? (value.mode as PadMode) : 'one_shot',
    source: readSource(value.source),
    settings: sanitizePadSettings(value.settings),
  };
}

/** A bank is at most sixteen pads, like every bank the pads keep. */
function readPads(value: unknown): Pad[] {
  if (!Array.isArray(value)) throw new ArchiveError('scene.json is not a scene: its pads are not a list');
  return uniquePadIds(value.slice(0, PAD_BANK_SIZE).map(readPad));
}

function readBanks(value: unknown): Pad[][] {
  if (!Array.isArray(value) || !value.every(Array.isArray)) {
    throw new ArchiveError('scene.json is not a scene: its banks are not a list of lists');
  }
  return value.map(readPads);
}

/** Bank names under bank indexes; other keys and names that are not text are dropped. */
function readBankMeta(value: unknown): Scene['bankMeta'] {
  const meta: NonNullable<Scene['bankMeta']> = {};
  if (!isPlainObject(value)) return meta;
  for (const [key, entry] of Object.entries(value)) {
    if (!/^(0|[1-9]\d{0,5})$/.test(key) || !isPlainObject(entry)) continue;
    meta[key] = typeof entry.name === 'string' ? { name: entry.name } : {};
  }
  return meta;
}

const SCENE_FIELDS: Record<string, (value: unknown) => unknown> = {
  id: (value) => text(value, ''),
  name: (value) => text(value, ''),
  description: (value) => text(value, ''),
  icon: (value) => text(value, '✨'),
  color: (value) => (typeof value === 'string' && HEX_COLOR.test(value) ? value : DEFAULT_PAD_COLOR),
  category: (value) => text(value, 'Custom'),
  pads: readPads,
  banks: readBanks,
  bankMeta: readBankMeta,
  // Nothing reads these two; a stranger's contents are not worth keeping.
  tracks: () => [],
  shortcuts: () => ({}),
  createdAt: (value) => (finite(value) ? value : 0),
};

/**
 * The scene of a parsed `scene.json`: every field in its order, the known ones made safe, the missing
 * ones added with the values a scene saved from the view has. Refuses what is not an object with a list
 * of pads, banks that are not a list of lists, and pads without a source object.
 */
export function readSceneRecord(value: unknown): Scene {
  if (!isPlainObject(value)) throw new ArchiveError('scene.json is not a scene: it does not hold an object');
  if (!Array.isArray(value.pads)) throw new ArchiveError('scene.json is not a scene: it has no list of pads');
  const scene: Record<string, unknown> = {};
  for (const [key, field] of Object.entries(value)) {
    if (key === '__proto__') continue;
    if (key === 'banks' && field === undefined) continue;
    scene[key] = Object.hasOwn(SCENE_FIELDS, key) ? SCENE_FIELDS[key](field) : field;
  }
  for (const key of ['name', 'description', 'icon', 'color', 'category', 'tracks', 'shortcuts']) {
    if (!Object.hasOwn(scene, key)) scene[key] = SCENE_FIELDS[key](undefined);
  }
  return scene as unknown as Scene;
}

/** Every pad of the scene whose audio lies in the archive, in the order the audio is copied: pads, then banks. */
export function archivedAudioPads(scene: Scene): Pad[] {
  const all = [...scene.pads, ...(scene.banks ?? []).flat()];
  return all.filter((pad) => pad.source.kind === 'user' && pad.source.dataUrl.startsWith('asset:'));
}
