import { waitFor } from '@testing-library/react';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { AudioEngine } from '../audio/engine';
import { Actions, padAction } from '../control/actions';
import { dispatchAction, releaseAction } from '../control/dispatch';
import { usePads } from '../store/pads';
import { useShortcuts } from '../store/shortcuts';
import { holdPad } from '../testing/pads';
import { musicPlayer } from '../audio/musicPlayer';
import { padTriggerOf } from './padActions';
import { padHandler } from './padTrigger';

vi.mock('../audio/synth', () => ({ loadAudioBuffer: vi.fn(async () => ({ duration: 1 }) as AudioBuffer) }));

// As the page's wiring installs it.
beforeAll(() => void Actions.handle({ pad: padHandler(padTriggerOf(AudioEngine, musicPlayer)) }));

beforeEach(() => {
  usePads.setState(usePads.getInitialState(), true);
  vi.restoreAllMocks();
});

describe('pad actions', () => {
  it("a key binding's action reaches the pad at its position through the dispatcher", async () => {
    usePads.getState().setActiveBank(1);
    const voice = holdPad(1, 2);
    useShortcuts.getState().setBinding(padAction(2), 'q');
    const play = vi.spyOn(AudioEngine, 'playSfx').mockImplementation(() => undefined);
    const stop = vi.spyOn(AudioEngine, 'stopSfxByPadId').mockImplementation(() => false);

    const binding = useShortcuts.getState().bindings.find((b) => b.key === 'q')!;
    dispatchAction(binding.action);
    await waitFor(() => expect(play).toHaveBeenCalledWith({ duration: 1 }, expect.anything(), 'hold', voice));
    stop.mockClear();
    releaseAction(binding.action);
    expect(stop).toHaveBeenCalledWith(voice);
  });
});
