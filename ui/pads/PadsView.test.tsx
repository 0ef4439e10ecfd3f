import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { storeUserAudio } from '../app/bridge';
import { DialogHost, useDialog } from '../app/Dialog';
import { NoticeHost, useNotices } from '../notices/Notices';
import { AudioEngine } from '../audio/engine';
import { audioWrapper } from '../testing/audio';
import { loadAudioBuffer } from '../audio/synth';
import { usePads } from '../store/pads';
import { PadsView } from './PadsView';

vi.mock('../audio/synth', () => ({
  loadAudioBuffer: vi.fn(async () => ({ duration: 1 }) as AudioBuffer),
  getAudioContext: vi.fn(),
}));

vi.mock('../app/bridge', () => ({
  storeUserAudio: vi.fn(async (file: File) => ({ url: `blob:${file.name}` })),
}));

beforeEach(() => {
  usePads.setState(usePads.getInitialState(), true);
  vi.spyOn(AudioEngine, 'stopAllSfx').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  useDialog.setState({ open: false, content: null });
  vi.restoreAllMocks();
});

const view = () =>
  render(
    <>
      <PadsView />
      <DialogHost />
    </>,
    { wrapper: audioWrapper({ mixer: AudioEngine }) },
  );

const audio = (name: string) => new File(['RIFF'], name, { type: 'audio/wav' });

function drop(target: Element, files: File[]) {
  fireEvent.dragOver(target, { dataTransfer: { files, dropEffect: 'none' } });
  fireEvent.drop(target, { dataTransfer: { files } });
}

const loadPads = (bank: number, positions: number[]) => {
  const { banks, setPad } = usePads.getState();
  for (const p of positions)
    setPad(bank, banks[bank][p].id, {
      source: { kind: 'user', name: 'x', dataUrl: 'u', duration: 0, size: '1 KB', date: '', badge: 'audio' },
    });
};

const tab = (index: number) => document.querySelector(`[data-bank-tab="${index}"]`)!;
const labels = () => usePads.getState().banks[0].map((p) => p.label);

describe('PadsView', () => {
  it('shows the loaded count and number of the active bank, and switches banks from the tabs', () => {
    loadPads(1, [0, 5, 7]);
    view();
    expect(screen.getByText('0/16 loaded')).toBeTruthy();
    expect(screen.getByText('Bank 1', { selector: '[data-part="bank-number"]' })).toBeTruthy();
    expect(tab(1).querySelector('[data-part="count"]')?.textContent).toBe('3');
    fireEvent.click(tab(1));
    expect(screen.getByText('3/16 loaded')).toBeTruthy();
    expect(document.querySelector('[data-part="bank-number"]')?.textContent).toBe('Bank 2');
  });

  it('renames the active bank; its default caption or blanks clear the name, Escape keeps it', () => {
    view();
    const rename = (text: string, key = 'Enter') => {
      fireEvent.click(tab(0).querySelector('[aria-label="Rename"]')!);
      const field = document.querySelector<HTMLInputElement>('[data-part="bank-rename"]')!;
      fireEvent.change(field, { target: { value: text } });
      fireEvent.keyDown(field, { key });
      if (key === 'Escape') fireEvent.blur(field);
    };
    rename('  Walk-in ');
    expect(usePads.getState().bankMeta[0]?.name).toBe('Walk-in');
    rename('Other', 'Escape');
    expect(usePads.getState().bankMeta[0]?.name).toBe('Walk-in');
    rename('Bank 1');
    expect(usePads.getState().bankMeta[0]?.name).toBeUndefined();
    rename('Named');
    rename('   ');
    expect(usePads.getState().bankMeta[0]?.name).toBeUndefined();
    expect(tab(0).textContent).toContain('Bank 1');
  });

  it('asks before deleting a bank with loaded pads; an empty bank goes at once', () => {
    loadPads(2, [1, 2]);
    view();
    fireEvent.click(tab(2).querySelector('[aria-label="Delete"]')!);
    expect(screen.getByText('Delete Bank 3?')).toBeTruthy();
    expect(screen.getByText('2 loaded pads in this bank will be removed.')).toBeTruthy();
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Cancel' }));
    expect(usePads.getState().banks).toHaveLength(4);
    fireEvent.click(tab(2).querySelector('[aria-label="Delete"]')!);
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));
    expect(usePads.getState().banks).toHaveLength(3);
    fireEvent.click(tab(1).querySelector('[aria-label="Delete"]')!);
    expect(usePads.getState().banks).toHaveLength(2);
  });

  it('offers Delete in the bank menu only while there is more than one bank', () => {
    view();
    fireEvent.contextMenu(tab(1));
    const items = () => screen.getAllByRole('menuitem').map((el) => el.textContent);
    expect(items()).toEqual(['Rename', 'Delete', 'Cancel']);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete' }));
    expect(usePads.getState().banks).toHaveLength(3);
    act(() => usePads.setState({ banks: [usePads.getState().banks[0]], activeBank: 0 }));
    fireEvent.contextMenu(tab(0));
    expect(items()).toEqual(['Rename', 'Cancel']);
    fireEvent.click(document.body);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('adds a bank without switching to it', () => {
    view();
    fireEvent.click(document.querySelector('[data-part="add-bank"]')!);
    expect(usePads.getState().banks).toHaveLength(5);
    expect(usePads.getState().activeBank).toBe(0);
    expect(tab(4)).toBeTruthy();
  });

  it('clears the bank only after the question is answered with Clear', () => {
    loadPads(0, [0, 1]);
    view();
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(screen.getByText('Clear Bank 1?')).toBeTruthy();
    expect(screen.getByText('All 16 pads in this bank will be reset.')).toBeTruthy();
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Clear' }));
    expect(screen.getByText('0/16 loaded')).toBeTruthy();
    expect(useDialog.getState().open).toBe(false);
  });

  it('places dropped audio files on empty pads in order and opens the editor on the last', async () => {
    loadPads(0, [1, 2, 4, 5, 6, 7]);
    view();
    drop(document.querySelector('[data-part="pad-area"]')!, [
      audio('One.wav'),
      new File(['x'], 'readme.txt'),
      audio('Two.mp3'),
      audio('Three.final.wav'),
    ]);
    await waitFor(() => expect(labels()[8]).toBe('Three.final'));
    expect(labels().slice(0, 4)).toEqual(['One', 'Pad 02', 'Pad 03', 'Two']);
    expect(usePads.getState().banks[0][8].source).toMatchObject({ dataUrl: 'blob:Three.final.wav' });
    expect(usePads.getState().selectedPad).toBe(8);
    expect(document.querySelector('[data-part="pad-editor"]')?.textContent).toContain('Pad 09');
  });

  it('a sound that cannot be copied into the media folder is still placed, with a notice naming it and why', async () => {
    vi.mocked(storeUserAudio)
      .mockResolvedValueOnce({ url: 'blob:One.wav', error: 'No space left on device (os error 28)' })
      .mockResolvedValueOnce({ url: 'asset://localhost/%2Fmedia%2Ftwo.mp3' });
    useNotices.setState({ notices: [] });
    view();
    render(<NoticeHost />);
    drop(document.querySelector('[data-part="pad-area"]')!, [audio('One.wav'), audio('Two.mp3')]);
    await waitFor(() => expect(labels()[1]).toBe('Two'));
    expect(usePads.getState().banks[0][0].source).toMatchObject({ dataUrl: 'blob:One.wav' });
    const notices = [...document.querySelectorAll('[data-notice]')].map((n) => n.textContent);
    expect(notices).toEqual([
      '"One.wav" could not be copied into the media folder' +
        'No space left on device (os error 28)' +
        'The pad plays it until Halvix closes; at the next start its sound is missing.',
    ]);
  });

  it('after Load with the picker cancelled, the next drop starts at the editor pad', async () => {
    view();
    act(() => usePads.getState().selectPad(5));
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    const picker = document.querySelector<HTMLInputElement>('[data-part="file-picker"]')!;
    const opened = vi.spyOn(picker, 'click').mockImplementation(() => undefined);
    fireEvent.click(screen.getByRole('button', { name: 'Load' }));
    expect(opened).toHaveBeenCalled();
    drop(document.querySelector('[data-part="pad-area"]')!, [audio('Late.wav')]);
    await waitFor(() => expect(labels()[5]).toBe('Late'));
    expect(labels()[0]).toBe('Pad 01');
  });

  it('clears a pad from its menu back to a fresh pad that keeps its id', () => {
    loadPads(0, [3]);
    usePads.getState().setPad(0, 3, { mode: 'loop', color: '#ff0000' });
    view();
    fireEvent.contextMenu(document.querySelector('[data-pad-position="3"]')!);
    fireEvent.click(screen.getByText('Clear Pad'));
    expect(usePads.getState().banks[0][3]).toMatchObject({
      id: 3,
      source: { kind: 'empty' },
      label: 'Pad 04',
      color: '#3B82F6',
      mode: 'one_shot',
    });
  });

  it('a touch on a hold pad starts it and the touch ending stops it', async () => {
    loadPads(0, [2]);
    usePads.getState().setPad(0, 2, { mode: 'hold' });
    const play = vi.spyOn(AudioEngine, 'playSfx').mockImplementation(() => undefined);
    const stop = vi.spyOn(AudioEngine, 'stopSfxByPadId').mockImplementation(() => false);
    view();
    const pad = document.querySelector('[data-pad-position="2"]')!;
    fireEvent.touchStart(pad);
    await waitFor(() =>
      expect(play).toHaveBeenCalledWith(expect.anything(), expect.anything(), 'hold', '0-2'),
    );
    stop.mockClear();
    fireEvent.touchEnd(pad);
    expect(stop).toHaveBeenCalledWith('0-2');
  });

  it('files dropped on a pad start at that pad, the rest on the pads behind it', async () => {
    loadPads(0, [...Array(16).keys()]);
    view();
    drop(document.querySelector('[data-pad-position="14"]')!, [
      audio('A.wav'),
      audio('B.wav'),
      audio('C.wav'),
    ]);
    await waitFor(() => expect(usePads.getState().banks[0][15].label).toBe('C'));
    expect(labels().slice(13)).toEqual(['Pad 14', 'A', 'C']);
  });

  it('a start still decoding when the view goes never plays', async () => {
    loadPads(0, [0]);
    let finish!: (b: AudioBuffer) => void;
    vi.mocked(loadAudioBuffer).mockImplementationOnce(() => new Promise((r) => (finish = r)));
    const play = vi.spyOn(AudioEngine, 'playSfx').mockImplementation(() => undefined);
    vi.spyOn(AudioEngine, 'stopSfxByPadId').mockImplementation(() => false);
    const { unmount } = view();
    fireEvent.mouseDown(document.querySelector('[data-pad-position="0"]')!, { button: 0 });
    unmount();
    await act(async () => finish({ duration: 1 } as AudioBuffer));
    expect(play).not.toHaveBeenCalled();
  });

  it('stops every sound effect when it unmounts', () => {
    const { unmount } = view();
    expect(AudioEngine.stopAllSfx).not.toHaveBeenCalled();
    unmount();
    expect(AudioEngine.stopAllSfx).toHaveBeenCalledTimes(1);
  });
});
