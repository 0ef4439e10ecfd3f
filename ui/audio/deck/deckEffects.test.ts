import { afterEach, describe, expect, it, vi } from 'vitest';
import { DeckEffects } from './deckEffects';
import { EffectsChain } from './effectsChain';
import { track } from '../../testing/playerRig';
import { FakeContext } from '../../testing/testAudio';

afterEach(() => vi.unstubAllGlobals());

describe("the deck's effect unit", () => {
  it('keeps settings handed over before Web Audio exists and applies them when the unit is made', () => {
    const ctx = new FakeContext();
    let webAudio = false;
    const fx = new DeckEffects(() => {
      if (!webAudio) throw new Error('Web Audio is not available in this webview.');
      return new EffectsChain(() => ctx.asContext());
    });
    fx.setType('flanger');
    fx.setDepth(0.7);
    fx.setBeat(2);
    fx.setBpm(-1);
    fx.setBpm(100);
    fx.setEnabled(true);
    fx.clearBuffers();
    webAudio = true;
    expect(fx.unit().state).toEqual({
      activeEffect: 'flanger',
      isEnabled: true,
      bpm: 100,
      depth: 0.7,
      beat: 2,
    });
  });

  it('loads with the page where there is no Web Audio, and the deck can be stopped and set', async () => {
    vi.stubGlobal('AudioContext', undefined);
    vi.resetModules();
    const { musicPlayer } = await import('../musicPlayer');
    expect(() => {
      musicPlayer.setEffectType('echo');
      musicPlayer.setEffectEnabled(true);
      musicPlayer.stop();
    }).not.toThrow();
    await musicPlayer.load(track('x', { url: '' }));
    expect(musicPlayer.getState()).toBe('stopped');
  });
});
