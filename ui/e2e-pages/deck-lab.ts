// Test entry: the music deck as one script that sets `audioLab`, so Chromium tests can render it offline
// and drive the page's own deck with the library wired as the application root wires it.
import { getAudioContext } from '../audio/context';
import { SoundEngine } from '../audio/engine';
import { createTrackPreloader, EffectsChain, MusicPlayer, musicPlayer } from '../audio/musicPlayer';
import { connectDeck } from '../app/startup';
import { useLibrary } from '../store/library';
import { toPlayerTrack } from '../store/playerTrack';

connectDeck(musicPlayer);

/** A deck on an offline context playing `buffer` at once (vinyl start off, 120 bpm, no frames, no pads). */
async function offlinePlayer(context: OfflineAudioContext, buffer: AudioBuffer): Promise<MusicPlayer> {
  const player = new MusicPlayer({
    context: () => context,
    preload: async () => buffer,
    guess: async () => ({ bpm: 0 }),
    mixer: { stopAllSfx() {}, getMusicGainNode: () => undefined },
    requestFrame: () => 0,
    cancelFrame() {},
  });
  player.vinylStartTime = 0;
  const track = { id: 't', title: 't', artist: '', album: '', durationSec: 0, category: 'user' };
  await player.load({ ...track, bpm: 120, key: '', url: 'offline', source: 'user' }, true);
  return player;
}

const lab = {
  offlinePlayer,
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
