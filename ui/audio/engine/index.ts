// The page's one mixer and sound-effect player, shared by every view, and the pad settings it plays.
import { SoundEngine } from './engine';

export const AudioEngine = new SoundEngine();

export { SoundEngine, type EngineOptions, type SfxLevel, type SfxPlayState } from './engine';
export { DEFAULT_PAD_SETTINGS, type PadSettings } from './settings';
export { REVERB_RETURN_GAIN } from './graph';
