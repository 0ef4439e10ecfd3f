// Test entry: the music deck as one script that sets `audioLab`, so Chromium tests can render it offline
// and drive the page's own deck with the library wired as the application root wires it.
import { getAudioContext } from '../audio/context';
import { SoundEngine } from '../audio/engine';
import { createTrackPreloader, EffectsChain, MusicPlayer, musicPlayer } from '../audio/musicPlayer';
import { connectDeck } from '../app/startup';
import { useLibrary } from '../store/library';
import { toPlayerTrack } from '../store/playerTrack';

connectDeck();

const lab = {
  EffectsChain,
  MusicPlayer,
  SoundEngine,
  createTrackPreloader,
  getAudioContext,
  musicPlayer,
  toPlayerTrack,
  useLibrary,
};

(globalThis as unknown as { audioLab: typeof lab }).audioLab = lab;
