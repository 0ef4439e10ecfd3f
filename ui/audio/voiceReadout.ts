// The readout of the engine's voices: their levels and progress, sampled once per frame for every meter
// while anything sounds (the page's wiring wakes it when a voice starts).
import { AudioEngine, type SfxLevel } from './engine';
import { createReadoutClock } from './readout';

export const VoiceReadout = createReadoutClock<readonly SfxLevel[]>({
  sample: () => Object.values(AudioEngine.getSfxLevels()),
  busy: () => AudioEngine.hasVoices(),
});
