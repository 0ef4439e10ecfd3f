import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DialogHost, useDialog } from '../app/Dialog';
import { NoticeHost, useNotices } from '../notices/Notices';
import { createBank } from '../store/pads';
import { useScenes } from '../store/scenes';
import { packSceneArchive } from './archive';
import { exportScene, importSceneFromDialog } from './archiveFlows';
import { sceneOf, tone, userPad, zipOf } from '../testing/archives';

const shell = vi.hoisted(() => ({ save: vi.fn(), open: vi.fn(), writeFile: vi.fn(), readFile: vi.fn() }));
vi.mock('@shell/dialog', () => ({ save: shell.save, open: shell.open }));
vi.mock('@shell/fs', () => ({ writeFile: shell.writeFile, readFile: shell.readFile }));
const copy = vi.hoisted(() => ({ error: undefined as string | undefined }));
vi.mock('../app/bridge', () => ({
  storeUserAudio: vi.fn(async (file: File) => ({ url: `blob:${file.name}`, error: copy.error })),
}));

const HORN = 'asset://localhost/%2Fmedia%2Fhorn.wav';
const BELL = 'asset://localhost/%2Fmedia%2Fbell.wav';

function showScene() {
  const bank = createBank();
  bank[0] = userPad(0, HORN, { label: 'Horn' });
  bank[1] = userPad(1, BELL, { label: 'Bell' });
  return sceneOf([bank, createBank()], { name: 'Show' });
}

const shown = () => ({
  notices: [...document.querySelectorAll('[data-notice]')].map((n) => [
    n.getAttribute('data-notice'),
    [...n.querySelectorAll('p')].map((p) => p.textContent),
  ]),
  dialog: document.querySelector('[role="dialog"]')?.textContent ?? null,
});

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  useNotices.setState({ notices: [] });
  useScenes.setState({ scenes: [], activeSceneId: null });
  copy.error = undefined;
  render(
    <>
      <DialogHost />
      <NoticeHost />
    </>,
  );
});
afterEach(() => {
  cleanup();
  act(() => useDialog.getState().close());
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  Object.values(shell).forEach((f) => f.mockReset());
});

describe('exporting a scene tells the operator how it ended', () => {
  it.each([
    { name: 'cancelled', save: async () => null, gone: [], write: async () => {}, notices: [] },
    {
      name: 'saved',
      save: async () => '/shows/show.halvix',
      gone: [],
      write: async () => {},
      notices: [['success', ['Scene saved', '/shows/show.halvix']]],
    },
    {
      name: 'saved without a sound that cannot be read',
      save: async () => '/shows/show.halvix',
      gone: [BELL],
      write: async () => {},
      notices: [
        ['warning', ['Scene saved without 1 sound', '/shows/show.halvix', `Bell: ${BELL} answered 404`]],
      ],
    },
    {
      name: 'a write that fails',
      save: async () => '/ro/show.halvix',
      gone: [],
      write: async () => Promise.reject('Read-only file system (os error 30)'),
      notices: [['error', ['Scene not saved', 'Read-only file system (os error 30)']]],
    },
    {
      name: 'a save dialog that fails',
      save: async () => Promise.reject(new Error('the dialog is not available')),
      gone: [],
      write: async () => {},
      notices: [['error', ['Scene not saved', 'the dialog is not available']]],
    },
  ])('$name', async ({ save, gone, write, notices }) => {
    shell.save.mockImplementation(save);
    shell.writeFile.mockImplementation(write);
    vi.stubGlobal(
      'fetch',
      vi.fn(async (url: string) =>
        gone.includes(url as never) ? new Response('', { status: 404 }) : new Response(tone(100, 1)),
      ),
    );
    await act(() => exportScene(showScene()));
    expect(shown()).toEqual({ notices, dialog: null });
  });
});

describe('importing a scene from the dialog tells the operator what went wrong', () => {
  const archive = async () => packSceneArchive(showScene(), { fetchBytes: async () => tone(50, 2) });
  it.each([
    {
      name: 'an archive without scene.json is refused with the reason in the dialog',
      bytes: () => zipOf({ 'readme.txt': 'x' }),
      expected: {
        notices: [],
        dialog:
          'Scene not importedInvalid .halvix file: failed to import.×show.halvix: it holds no scene.jsonOK',
      },
      scenes: 0,
    },
    {
      name: 'a file that cannot be read',
      bytes: () => Promise.reject('not a regular file: /in/show.halvix'),
      expected: {
        notices: [],
        dialog:
          'Scene not importedInvalid .halvix file: failed to import.×' +
          'show.halvix: it cannot be read: not a regular file: /in/show.halvix' +
          'OK',
      },
      scenes: 0,
    },
    {
      name: 'sounds that cannot be copied into the media folder are named, the scene kept',
      copyError: 'No space left on device (os error 28)',
      bytes: archive,
      expected: {
        notices: [
          [
            'error',
            [
              '2 sounds could not be copied into the media folder',
              'sound0: No space left on device (os error 28)',
              'sound1: No space left on device (os error 28)',
              'The imported scene plays them until Halvix closes; at the next start they are missing.',
            ],
          ],
        ],
        dialog: null,
      },
      scenes: 1,
    },
  ])('$name', async ({ bytes, copyError, expected, scenes }) => {
    copy.error = copyError;
    shell.open.mockResolvedValue('/in/show.halvix');
    shell.readFile.mockImplementation(bytes);
    await act(() => importSceneFromDialog());
    expect(shown()).toEqual(expected);
    expect(useScenes.getState().scenes).toHaveLength(scenes);
  });

  it('a cancelled pick shows nothing', async () => {
    shell.open.mockResolvedValue(null);
    await act(() => importSceneFromDialog());
    expect(shown()).toEqual({ notices: [], dialog: null });
    expect(screen.queryByText('OK')).toBeNull();
  });
});
