// The stores, created in this order when the module is evaluated, each already holding its stored state.
export { useLibrary } from './library';
export { usePads, PAD_BANK_SIZE, PAD_NUM_BANKS } from './pads';
export { usePlaylists } from './playlists';
export { useScenes } from './scenes';
export { useCues } from './cues';
export { useShortcuts, DEFAULT_SHORTCUTS } from './shortcuts';
export { useMidi } from './midi';
export { useSettings } from './settings';
export { useView } from './view';
export { useLayout } from './layout';
