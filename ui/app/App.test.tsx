import { act, cleanup, render } from '@testing-library/react';
import { StrictMode, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { envelope, startWith } from '../testing/stores';
import type { MixerPort } from '../audio/ports';

const engine = vi.hoisted(() => ({
  init: vi.fn(),
  setMasterVolume: vi.fn(),
  setMusicVolume: vi.fn(),
  setSfxBusVolume: vi.fn(),
  stopAllSfx: vi.fn(),
  stopSfxByPadId: vi.fn(),
  playSfx: vi.fn(),
  getSfxLevels: vi.fn(() => ({})),
  hasVoices: vi.fn(() => false),
  onVoiceStart: vi.fn(() => () => undefined),
  duckAmount: 0.3,
  duckAttack: 0.05,
  duckRelease: 0.4,
}));
const scene = vi.hoisted(() => ({
  answer: false,
  calls: [] as [File, boolean][],
  notCopied: [] as { name: string; reason: string }[],
}));

vi.mock('../audio/engine', () => ({ AudioEngine: engine }));
vi.mock('../scenes/archive', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../scenes/archive')>()),
  importSceneArchive: async (file: File, isDefault: boolean) => {
    scene.calls.push([file, isDefault]);
    return scene.answer
      ? { ok: true, sceneId: 'scene-1', notCopied: [] }
      : { ok: false, reason: 'refused', notCopied: scene.notCopied };
  },
}));

const boom = vi.hoisted(() => ({ view: false, dialog: false }));
vi.mock('../scenes/ScenesView', () => ({
  ScenesView: () => {
    if (boom.view) throw new Error('Scene cards exploded');
    return <div data-testid="scenes-fine">Scenes fine</div>;
  },
}));

const fetchMock = vi.fn();

async function start(stored: Record<string, string> = {}, { strict = false } = {}) {
  const stores = await startWith({ 'halvix-cleaned-v2': 'true', ...stored });
  const { AppRoot } = await import('./App');
  // Loaded with the root, so both see the same door; wired as the page's start wires them.
  const { audioObjects, audioWrapper } = await import('../testing/audio');
  const { musicPlayer } = await import('../audio/musicPlayer');
  const { wireAudio } = await import('./wiring');
  const objects = audioObjects({ deck: musicPlayer, mixer: engine as unknown as MixerPort });
  wireAudio(objects);
  await act(async () => {
    render(
      strict ? (
        <StrictMode>
          <AppRoot />
        </StrictMode>
      ) : (
        <AppRoot />
      ),
      { wrapper: audioWrapper(objects) },
    );
  });
  const { bootstrapDefaultScene } = await import('./startup');
  await act(() => bootstrapDefaultScene());
  return { ...stores, musicPlayer };
}

beforeEach(() => {
  scene.answer = false;
  scene.calls = [];
  scene.notCopied = [];
  boom.view = false;
  engine.duckAmount = 0.3;
  fetchMock.mockReset();
  fetchMock.mockResolvedValue(new Response(new Blob([new Uint8Array([80, 75])]), { status: 200 }));
  vi.stubGlobal('fetch', fetchMock);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('default scene', () => {
  it('is imported once under a strict double mount and marks itself done', async () => {
    scene.answer = true;
    const { useSettings } = await start({}, { strict: true });
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(fetchMock).toHaveBeenCalledWith('/default_scene.halvix');
    expect(scene.calls).toHaveLength(1);
    expect(scene.calls[0][0].name).toBe('default_scene.halvix');
    expect(scene.calls[0][1]).toBe(true);
    expect(useSettings.getState().hasLoadedDefaultScene).toBe(true);
  });

  it('is not fetched again once done', async () => {
    await start({ 'halvix-settings-v2': envelope({ hasLoadedDefaultScene: true }) });
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([
    ['a missing archive', () => fetchMock.mockResolvedValue(new Response('', { status: 404 })), 0],
    ['a reader that makes no scene', () => {}, 1],
  ])('%s leaves the flag unset for the next start', async (_what, arrange, imports) => {
    arrange();
    const { useSettings } = await start();
    expect(scene.calls).toHaveLength(imports);
    expect(useSettings.getState().hasLoadedDefaultScene).toBe(false);
  });

  it('sounds that cannot be copied leave the flag unset and are named in a notice', async () => {
    scene.notCopied = [
      { name: 'Air Horn', reason: 'No space left on device (os error 28)' },
      { name: 'Applause', reason: 'No space left on device (os error 28)' },
    ];
    const { useSettings } = await start();
    expect(useSettings.getState().hasLoadedDefaultScene).toBe(false);
    expect([...document.querySelectorAll('[data-notice]')].map((n) => n.textContent)).toEqual([
      '2 sounds could not be copied into the media folder' +
        'Air Horn: No space left on device (os error 28)' +
        'Applause: No space left on device (os error 28)' +
        'The default scene was not added; it is tried again at the next start.',
    ]);
  });

  it('a failed fetch is logged', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    fetchMock.mockRejectedValue(new TypeError('Load failed'));
    const { useSettings } = await start();
    expect(error).toHaveBeenCalledWith('Failed to load default scene:', expect.any(TypeError));
    expect(useSettings.getState().hasLoadedDefaultScene).toBe(false);
  });
});

describe('stored audio values and banks at start-up', () => {
  it('applies volumes and ducking before the settings view is ever opened', async () => {
    await start({
      'halvix-settings-v2': envelope({
        masterVolume: 0.4,
        musicVolume: 0.6,
        sfxVolume: 0.7,
        duckAmount: 0.5,
        duckAttack: 0.1,
        duckRelease: 1.2,
      }),
    });
    expect(engine.setMasterVolume).toHaveBeenLastCalledWith(0.4);
    expect(engine.setMusicVolume).toHaveBeenLastCalledWith(0.6);
    expect(engine.setSfxBusVolume).toHaveBeenLastCalledWith(0.7);
    expect(engine).toMatchObject({ duckAmount: 0.5, duckAttack: 0.1, duckRelease: 1.2 });
  });

  it.each([
    ['stored times reach the deck', { vinylStartTime: 1.5, vinylStopTime: 0 }, [1.5, 0]],
    ['stored nulls give the deck 0.5 and 0.8', { vinylStartTime: null, vinylStopTime: null }, [0.5, 0.8]],
  ])('vinyl times: %s', async (_what, stored, [startTime, stopTime]) => {
    const { musicPlayer } = await start({ 'halvix-settings-v2': envelope(stored) });
    expect(musicPlayer).toMatchObject({ vinylStartTime: startTime, vinylStopTime: stopTime });
  });

  it("keeps the deck's tempo guess in the library", async () => {
    const { musicPlayer, useLibrary } = await start();
    useLibrary
      .getState()
      .addTracks([
        { id: 't1', title: 'T', artist: '', album: '', url: '/t.wav', source: 'imported', addedAt: 1 },
      ]);
    musicPlayer.tempoFound('t1', 120);
    expect(useLibrary.getState().tracks[0].bpm).toBe(120);
  });

  it('tops two stored banks up to four fresh ones and keeps them there', async () => {
    const { createBank } = await import('../store/pads');
    const first = createBank().map((p) => ({ ...p, label: 'Mine' }));
    const { usePads } = await start({
      'halvix-pads-v3': envelope({
        banks: [first, createBank()],
        bankMeta: { 0: { name: 'A' } },
        activeBank: 1,
      }),
    });
    const state = usePads.getState();
    expect(state.banks).toHaveLength(4);
    expect(state.banks[0][0].label).toBe('Mine');
    expect(state.banks[3].map((p) => p.label)).toEqual(createBank().map((p) => p.label));
    expect(state.banks[2][15]).toMatchObject({ id: 15, label: 'Pad 16', color: '#3B82F6', mode: 'one_shot' });
    expect(state).toMatchObject({ bankMeta: { 0: { name: 'A' } }, activeBank: 1 });
    await act(async () => usePads.setState({ banks: [first] }));
    expect(usePads.getState().banks).toHaveLength(4);
  });
});

describe('a part that fails to draw', () => {
  function Exploding(): ReactNode {
    throw new Error('Editor exploded');
  }

  it('shows what failed in its place and a way back; the title bar and dialogs keep working', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await start();
    const { useView } = await import('../store/view');
    const { useDialog } = await import('./Dialog');
    const { showExitDialog } = await import('./ExitDialog');
    boom.view = true;
    act(() => useView.getState().setView('scenes'));
    const failure = document.querySelector('[data-failure="Scenes view"]');
    expect(failure?.textContent).toBe('The Scenes view failedScene cards explodedTry AgainBack to Pads');
    expect(document.querySelector('button[aria-label="Close"]')).not.toBeNull();
    expect(document.querySelector('[data-nav="pads"]')).not.toBeNull();

    act(() => showExitDialog());
    expect(document.querySelector('[role="dialog"]')?.textContent).toContain('Exit Halvix?');
    act(() => useDialog.getState().close());

    boom.view = false;
    const back = [...failure!.querySelectorAll('button')].find((b) => b.textContent === 'Back to Pads')!;
    act(() => back.click());
    expect(useView.getState().view).toBe('pads');
    act(() => useView.getState().setView('scenes'));
    expect(document.querySelector('[data-testid="scenes-fine"]')).not.toBeNull();

    // A failing dialog shows the failure inside the dialog; the next request draws afresh.
    act(() => useDialog.getState().show({ title: 'Edit', content: <Exploding /> }));
    expect(document.querySelector('[role="dialog"] [data-failure="dialog"]')?.textContent).toContain(
      'Editor exploded',
    );
    act(() => useDialog.getState().show({ title: 'Edit', content: <p>Fine form</p> }));
    expect(document.querySelector('[role="dialog"]')?.textContent).toContain('Fine form');
  });

  it('Try Again draws the part anew', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await start();
    const { useView } = await import('../store/view');
    boom.view = true;
    act(() => useView.getState().setView('scenes'));
    boom.view = false;
    const retry = [...document.querySelectorAll('[data-failure] button')].find(
      (b) => b.textContent === 'Try Again',
    )!;
    act(() => (retry as HTMLButtonElement).click());
    expect(document.querySelector('[data-testid="scenes-fine"]')).not.toBeNull();
  });
});
