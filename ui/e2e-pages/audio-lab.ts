// Test entry: the audio core as one script, so browser and app tests can drive it from outside.
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { AudioEngine, DEFAULT_PAD_SETTINGS, REVERB_RETURN_GAIN, SoundEngine } from '../audio/engine';
import { createFallbackElement } from '../audio/engine/fallback';
import { getAudioContext, loadAudioBuffer } from '../audio/synth';
import { VolumeStrip } from '../app/VolumeStrip';
import { AudioDoor } from '../hooks/useAudio';
import { audioObjects } from '../testing/audio';
import { useSettings } from '../store/settings';

/** Draws a volume strip into a new element at the end of the body; answers that element. */
function mountVolumeStrip(): HTMLElement {
  const host = document.createElement('div');
  host.dataset.audioLab = 'volume-strip';
  document.body.append(host);
  createRoot(host).render(
    createElement(
      AudioDoor.Provider,
      { value: audioObjects({ mixer: AudioEngine }) },
      createElement(VolumeStrip),
    ),
  );
  return host;
}

const lab = {
  AudioEngine,
  SoundEngine,
  createFallbackElement,
  DEFAULT_PAD_SETTINGS,
  REVERB_RETURN_GAIN,
  getAudioContext,
  loadAudioBuffer,
  mountVolumeStrip,
  useSettings,
};

(globalThis as unknown as { audioLab: typeof lab }).audioLab = lab;
