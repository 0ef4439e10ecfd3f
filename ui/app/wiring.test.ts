import { waitFor } from '@testing-library/react';
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { AudioEngine } from '../audio/engine';
import { musicPlayer } from '../audio/musicPlayer';
import { Actions, padAction } from '../control/actions';
import { keyboard } from '../control/keyboard';
import { DEFAULT_SETTINGS, useSettings } from '../store/settings';
import { usePads } from '../store/pads';
import { useLibrary } from '../store/library';
import { flushStoredState } from '../store/persist';
import { useShortcuts } from '../store/shortcuts';
import type { MixerPort } from '../audio/ports';
import { VoiceReadout } from '../audio/voiceReadout';
import { fakeDeck } from '../testing/deck';
import { holdPad } from '../testing/pads';
import { recording } from '../testing/recording';
// The modules that used to register handlers when imported; the pads view itself is never imported here.
import '../control/dispatch';
import '../midi/MidiInput';
import '../pads/padActions';
import { wireActions, wireAudio } from './wiring';

vi.mock('../audio/synth', () => ({ loadAudioBuffer: vi.fn(async () => ({ duration: 1 }) as AudioBuffer) }));

const press = (key: string) => keyboard.keyDown(new KeyboardEvent('keydown', { key, cancelable: true }));
const release = (key: string) => keyboard.keyUp(new KeyboardEvent('keyup', { key }));

function holdPadOn(key: string) {
  useShortcuts.getState().setBinding(padAction(1), key);
  return holdPad(0, 1);
}

let unwire: (() => void) | undefined;
afterEach(() => {
  unwire?.();
  unwire = undefined;
  usePads.setState(usePads.getInitialState(), true);
  useSettings.setState({ ...DEFAULT_SETTINGS });
  vi.restoreAllMocks();
});
// The stores' writes go out before the page goes.
afterAll(() => flushStoredState());

describe('the page wiring', () => {
  it('is the only place actions get handlers: importing the keyboard, MIDI and pad modules installs none', () => {
    for (const id of ['pad_0', 'stop', 'music_mute', 'bank_next', 'cue_1', 'scene_x'])
      expect(Actions.run(id, { phase: 'press' }), id).toBe(false);
  });

  it('makes pad keys play and let go of their pad without the pads view, until it is undone', async () => {
    const voice = holdPadOn('q');
    const play = vi.spyOn(AudioEngine, 'playSfx').mockImplementation(() => undefined);
    const stop = vi.spyOn(AudioEngine, 'stopSfxByPadId').mockImplementation(() => false);
    unwire = wireActions();

    press('q');
    await waitFor(() => expect(play).toHaveBeenCalledWith({ duration: 1 }, expect.anything(), 'hold', voice));
    stop.mockClear();
    release('q');
    expect(stop).toHaveBeenCalledWith(voice);

    unwire();
    unwire = undefined;
    play.mockClear();
    expect(Actions.run(padAction(1), { phase: 'press' })).toBe(false);
    expect(play).not.toHaveBeenCalled();
  });

  it('makes transport and bus keys reach the deck and the mixer, the level stored first', () => {
    useShortcuts.getState().setBinding('stop', 's');
    useShortcuts.getState().setBinding('music_mute', 'm');
    const calls: string[] = [];
    vi.spyOn(musicPlayer, 'stop').mockImplementation(() => void calls.push('deck stop'));
    vi.spyOn(AudioEngine, 'setMusicVolume').mockImplementation((v) => void calls.push(`music ${v}`));
    unwire = wireActions();

    press('s');
    press('m');
    expect(calls).toEqual(['deck stop', 'music 0']);
    expect(useSettings.getState().musicVolume).toBe(0);
  });
});

describe('the audio hook-ups', () => {
  const tune = {
    id: 't1',
    title: 'T',
    artist: '',
    album: '',
    url: '/t.wav',
    source: 'imported' as const,
    addedAt: 1,
  };

  it('are not made by importing the deck, the engine or the settings', () => {
    useLibrary.setState({ tracks: [{ ...tune }] });
    const effect = vi.spyOn(musicPlayer, 'setEffectType');
    useSettings.getState().set('effectType', 'flanger');
    musicPlayer.tempoFound('t1', 120);
    expect(effect).not.toHaveBeenCalled();
    expect(useLibrary.getState().tracks[0].bpm).toBeUndefined();
  });

  it('apply the stored levels, follow the effect settings, keep tempo guesses and wake the meters, until undone', () => {
    useLibrary.setState({ tracks: [{ ...tune }] });
    useSettings.setState({ masterVolume: 0.4, musicVolume: 0.6, sfxVolume: 0.7, vinylStartTime: 1.5 });
    let voiceStarted: (() => void) | undefined;
    const mixer = recording<MixerPort>({
      duckAmount: 0.3,
      duckAttack: 0.05,
      duckRelease: 0.4,
      onVoiceStart: (listener) => {
        voiceStarted = listener;
        return () => (voiceStarted = undefined);
      },
    });
    const deck = fakeDeck();
    const wake = vi.spyOn(VoiceReadout, 'wake').mockImplementation(() => undefined);
    unwire = wireAudio({ deck, mixer });

    expect(mixer.calls.filter(([member]) => member !== 'onVoiceStart')).toEqual([
      ['setMasterVolume', 0.4],
      ['setMusicVolume', 0.6],
      ['setSfxBusVolume', 0.7],
    ]);
    expect(deck).toMatchObject({ vinylStartTime: 1.5, vinylStopTime: 0.5 });
    useSettings.getState().set('effectDepth', 0.2);
    deck.tempoFound('t1', 128);
    voiceStarted?.();
    expect(deck.calls).toEqual([
      ['setEffectDepth', 0.2],
      ['tempoFound', 't1', 128],
    ]);
    expect(useLibrary.getState().tracks[0].bpm).toBe(128);
    expect(wake).toHaveBeenCalledTimes(1);

    unwire();
    unwire = undefined;
    useSettings.getState().set('effectDepth', 0.9);
    expect(deck.calls).toHaveLength(2);
    expect(voiceStarted).toBeUndefined();
  });
});
