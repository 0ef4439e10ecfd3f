// Test entry: the audio core as one script, so browser and app tests can drive it from outside.
import { AudioEngine, DEFAULT_PAD_SETTINGS, REVERB_RETURN_GAIN, SoundEngine } from '../audio/engine';
import { createFallbackElement } from '../audio/engine/fallback';
import { getAudioContext, loadAudioBuffer } from '../audio/synth';

const lab = {
  AudioEngine,
  SoundEngine,
  createFallbackElement,
  DEFAULT_PAD_SETTINGS,
  REVERB_RETURN_GAIN,
  getAudioContext,
  loadAudioBuffer,
};

(globalThis as unknown as { audioLab: typeof lab }).audioLab = lab;
