// What the scenes view shows of a scene. Stored scenes may come from an older program or a damaged store,
// so every field is read as it may be, never as it should be.
import type { Bank, Pad } from '../store/pads';
import type { Scene } from '../store/scenes';

export const SCENE_ICONS = [
  '\u2728',
  '\u{1F525}',
  '\u{1F3A7}',
  '\u{1F3B5}',
  '\u{1F3B9}',
  '\u{1F941}',
  '\u{1F3B8}',
  '\u{1F3A4}',
  '\u{1F680}',
  '\u{1F31F}',
  '\u{1F389}',
  '\u{1F4FB}',
  '\u26A1',
  '\u{1F4A5}',
  '\u{1F388}',
  '\u{1F48E}',
] as const;

export const SCENE_COLORS = [
  '#3B82F6',
  '#8B5CF6',
  '#EC4899',
  '#EF4444',
  '#F59E0B',
  '#10B981',
  '#06B6D4',
  '#6366F1',
] as const;

const DEFAULT_SCENE_COLOR = '#3B82F6';
const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

/** A field as text: numbers and booleans as written, anything else that is not text as the empty text. */
export function fieldText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

/** The scene colour as the card draws it; a colour that is not "#" and six hex digits draws in the default. */
export function sceneColor(value: unknown): string {
  return typeof value === 'string' && HEX_COLOR.test(value) ? value : DEFAULT_SCENE_COLOR;
}

/** A scene has banks when `banks` is a list that is not empty; then `pads` is not used. */
export function hasBanks(scene: Partial<Scene>): scene is Scene & { banks: Bank[] } {
  return Array.isArray(scene.banks) && scene.banks.length > 0;
}

/** The card's bank count: every bank the scene holds, or the one bank its `pads` fill. */
export function bankCountText(scene: Partial<Scene>): string {
  const n = hasBanks(scene) ? scene.banks.length : 1;
  return n === 1 ? '1 Bank' : `${n} Banks`;
}

const listed = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const isUserPad = (pad: unknown) =>
  typeof pad === 'object' && pad !== null && (pad as Partial<Pad>).source?.kind === 'user';

/** The pads with audio: over every bank when the scene has banks, otherwise over `pads`. */
export function userPadCount(scene: Partial<Scene>): number {
  const pads = hasBanks(scene) ? scene.banks.flatMap(listed) : listed(scene.pads);
  return pads.filter(isUserPad).length;
}

/** The scenes whose name or category holds the search text, case ignored, in store order. */
export function filterScenes<S extends Partial<Scene>>(scenes: readonly S[], search: string): S[] {
  const needle = search.toLowerCase();
  if (needle === '') return [...scenes];
  return scenes.filter(
    (scene) =>
      fieldText(scene.name).toLowerCase().includes(needle) ||
      fieldText(scene.category).toLowerCase().includes(needle),
  );
}

const quoted = (scene: Partial<Scene>) => `"${fieldText(scene.name)}"`;

/** The texts of the view's dialogs. */
export const sceneDialogText = {
  updateTitle: (scene: Partial<Scene>) => `Update ${quoted(scene)}?`,
  updateDescription: (bankCount: number) =>
    `This will overwrite the saved scene with ALL your current ${bankCount} banks.`,
  editTitle: (scene: Partial<Scene>) => `Edit ${quoted(scene)}`,
  deleteTitle: (scene: Partial<Scene>) => `Delete ${quoted(scene)}?`,
  loadTitle: (scene: Partial<Scene>) => `Load ${quoted(scene)} scene?`,
  loadDescription: (scene: Partial<Scene>, activeBank: number) =>
    hasBanks(scene)
      ? 'This will replace all 4 banks with this scene layout.'
      : `This will replace your current Bank ${activeBank + 1} pad layout.`,
};

/** Drop import takes only files whose name ends in ".halvix", letter case as written. */
export const isSceneArchiveName = (name: string) => name.endsWith('.halvix');
