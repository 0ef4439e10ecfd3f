import { waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { AudioEngine } from '../audio/engine';
import { padAction } from '../control/actions';
import { dispatchAction, releaseAction } from '../control/dispatch';
import { usePads } from '../store/pads';
import { useShortcuts } from '../store/shortcuts';
import './padActions';

vi.mock('../audio/synth', () => ({ loadAudioBuffer: vi.fn(async () => ({ duration: 1 }) as AudioBuffer) }));

beforeEach(() => {
  usePads.setState(usePads.getInitialState(), true);
  vi.restoreAllMocks();
});

describe('pad actions', () => {
  it("a key binding's action reaches the pad at its position through the dispatcher", async () => {
    const { banks, setPad, setActiveBank } = usePads.getState();
    setActiveBank(1);
    const pad = banks[1][2];
    setPad(1, pad.id, {
      mode: 'hold',
      source: {
        kind: 'user',
        name: 'x',
        dataUrl: 'blob:x',
        duration: 0,
        size: '1 KB',
        date: '',
        badge: 'audio',
      },
    });
    useShortcuts.getState().setBinding(padAction(2), 'q');
    const play = vi.spyOn(AudioEngine, 'playSfx').mockImplementation(() => undefined);
    const stop = vi.spyOn(AudioEngine, 'stopSfxByPadId').mockImplementation(() => false);

    const binding = useShortcuts.getState().bindings.find((b) => b.key === 'q')!;
    dispatchAction(binding.action);
    await waitFor(() =>
      expect(play).toHaveBeenCalledWith({ duration: 1 }, expect.anything(), 'hold', `1-${pad.id}`),
    );
    stop.mockClear();
    releaseAction(binding.action);
    expect(stop).toHaveBeenCalledWith(`1-${pad.id}`);
  });
});
