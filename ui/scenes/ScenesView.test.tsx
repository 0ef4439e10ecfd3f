import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DialogHost, useDialog } from '../app/Dialog';
import { createBank, usePads, type Pad } from '../store/pads';
import { useScenes, type Scene } from '../store/scenes';
import { ScenesView } from './ScenesView';

type Outcome = { ok: true; sceneId: string; notCopied: [] } | { ok: false; reason: string; notCopied: [] };
const archive = vi.hoisted(() => ({
  INVALID_ARCHIVE_ALERT: 'Invalid .halvix file: failed to import.',
  exportSceneArchive: vi.fn(async () => ({ status: 'cancelled' })),
  importSceneArchiveFromDialog: vi.fn(async () => null),
  importSceneArchive: vi.fn(async (): Promise<Outcome> => ({ ok: true, sceneId: 'scene-9', notCopied: [] })),
}));
vi.mock('./archive', () => archive);

const user = (name: string) => ({
  kind: 'user' as const,
  name,
  dataUrl: `asset://localhost/${name}.wav`,
  duration: 0,
  size: '1 KB',
  date: '',
  badge: 'audio',
});
const withAudio = (bank: Pad[], count: number) =>
  bank.map((pad, i) => (i < count ? { ...pad, source: user(`s${i}`), label: `S${i}` } : pad));

const scene = (patch: Partial<Scene> = {}): Scene => ({
  id: 'scene-1',
  name: 'Main Set',
  description: 'Opening act',
  icon: '🔥',
  color: '#EF4444',
  category: 'Custom',
  pads: withAudio(createBank(), 2),
  banks: [withAudio(createBank(), 3), withAudio(createBank(), 1), createBank(), createBank()],
  bankMeta: { 0: { name: 'Hits' } },
  tracks: [],
  shortcuts: {},
  createdAt: 1,
  ...patch,
});

const cards = () => Array.from(document.querySelectorAll<HTMLElement>('[data-scene-card]'));
const cardOf = (name: string) => cards().find((c) => within(c).queryByText(name))!;
const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]');
const dialogButton = (name: string) => within(dialog()!).getByRole('button', { name });
const cardButton = (name: string, label: string) => within(cardOf(name)).getByRole('button', { name: label });

function show(scenes: Scene[], activeSceneId: string | null = null) {
  useScenes.setState({ scenes, activeSceneId });
  return render(
    <>
      <ScenesView />
      <DialogHost />
    </>,
  );
}

beforeEach(() => {
  window.localStorage.clear();
  usePads.setState({
    banks: [createBank(), createBank(), createBank(), createBank()],
    bankMeta: {},
    activeBank: 0,
  });
  vi.useFakeTimers({ now: 1_700_000_000_000, toFake: ['Date'] });
});
afterEach(() => {
  cleanup();
  useDialog.setState({ open: false, content: null, title: '', onClose: undefined });
  vi.useRealTimers();
  vi.clearAllMocks();
});

describe('the scene grid', () => {
  it('shows nothing but a usable header when there are no scenes', () => {
    show([]);
    expect(screen.getByRole('heading', { name: 'Scenes' })).toBeTruthy();
    expect(screen.getByPlaceholderText('Search scenes…')).toBeTruthy();
    expect(cards()).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: 'Import .halvix scene archive' }));
    expect(archive.importSceneArchiveFromDialog).toHaveBeenCalledOnce();
  });

  it('a card shows its tile, counts and description; the active one is marked and reads Reload', () => {
    show(
      [
        scene(),
        scene({ id: 'scene-2', name: 'Break', description: '', banks: [], category: 'Interval', icon: '🎧' }),
      ],
      'scene-2',
    );
    const [main, pause] = cards();
    expect(main.textContent).toContain('Custom•4 Banks•4 Pads');
    expect(main.textContent).toContain('Opening act');
    expect(within(main).getByRole('button', { name: /Load Scene/ })).toBeTruthy();
    expect(main.querySelector('[aria-label="Currently Active"]')).toBeNull();
    expect(main.querySelector<HTMLElement>('[data-scene-icon]')!.style.background).toContain(
      'linear-gradient(135deg',
    );
    // An empty banks list counts as no banks: the count comes from `pads`.
    expect(pause.textContent).toContain('Interval•1 Bank•2 Pads');
    expect(within(pause).getByText('No description provided.').className).toContain('italic');
    expect(pause.querySelector('[aria-label="Currently Active"]')).toBeTruthy();
    expect(pause.hasAttribute('data-active')).toBe(true);
    expect(within(pause).getByRole('button', { name: /Reload/ })).toBeTruthy();
  });

  it('the plus button saves the pads as a new scene, last and not active', () => {
    show([scene()]);
    usePads.getState().setPad(0, 0, { source: user('horn') });
    fireEvent.click(screen.getByRole('button', { name: 'Save all banks as a new scene' }));
    const added = useScenes.getState().scenes[1];
    expect(added).toMatchObject({ id: 'scene-1700000000000', name: 'Custom Scene', category: 'Custom' });
    expect(added.banks).toHaveLength(4);
    expect(dialog()).toBeNull();
    expect(cards()[1].textContent).toContain('1 Pads');
    expect(useScenes.getState().activeSceneId).toBeNull();
  });

  it('a card export runs the archive writer for that scene', () => {
    const one = scene();
    show([one]);
    fireEvent.click(cardButton('Main Set', 'Export (.halvix)'));
    expect(archive.exportSceneArchive).toHaveBeenCalledWith(one);
  });
});

describe('search', () => {
  const list = [
    scene({ id: 'a', name: 'Main Set', category: 'Custom' }),
    scene({ id: 'b', name: 'Interval', category: 'Show' }),
    scene({ id: 'c', name: 'Customs Hall', category: undefined as unknown as string }),
  ];
  it.each([
    ['', ['Main Set', 'Interval', 'Customs Hall']],
    ['cUsToM', ['Main Set', 'Customs Hall']],
    ['show', ['Interval']],
    ['set', ['Main Set']],
    ['zzz', []],
  ])('"%s" shows %j', (text, names) => {
    show(list);
    fireEvent.change(screen.getByPlaceholderText('Search scenes…'), { target: { value: text } });
    expect(cards().map((c) => c.querySelector('h3')!.textContent)).toEqual(names);
  });
});

describe('confirmations', () => {
  it('deletes only after asking, and Cancel keeps the scene', () => {
    show([scene(), scene({ id: 'scene-2', name: 'Break' })], 'scene-1');
    fireEvent.click(cardButton('Main Set', 'Delete Scene'));
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Delete "Main Set"?');
    expect(useScenes.getState().scenes).toHaveLength(2);
    fireEvent.click(dialogButton('Cancel'));
    expect(dialog()).toBeNull();
    expect(useScenes.getState().scenes).toHaveLength(2);

    fireEvent.click(cardButton('Main Set', 'Delete Scene'));
    fireEvent.click(dialogButton('Delete'));
    expect(dialog()).toBeNull();
    expect(useScenes.getState().scenes.map((s) => s.name)).toEqual(['Break']);
    expect(useScenes.getState().activeSceneId).toBeNull();
  });

  it('loads all banks of a scene with banks, names them and makes bank 0 active', () => {
    usePads.setState({ activeBank: 2 });
    const six = scene({ banks: [...scene().banks!, createBank(), createBank()] });
    show([six]);
    fireEvent.click(cardButton('Main Set', 'Load Scene'));
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Load "Main Set" scene?');
    expect(dialog()!.textContent).toContain('This will replace all 4 banks with this scene layout.');
    expect(usePads.getState().banks[0][0].source.kind).toBe('empty');
    fireEvent.click(dialogButton('Load'));
    const pads = usePads.getState();
    expect(pads.banks).toHaveLength(6);
    expect(pads.banks[0].slice(0, 3).map((p) => p.label)).toEqual(['S0', 'S1', 'S2']);
    expect(pads.bankMeta).toEqual({ 0: { name: 'Hits' } });
    expect(pads.activeBank).toBe(0);
    expect(useScenes.getState().activeSceneId).toBe('scene-1');
    expect(within(cards()[0]).getByRole('button', { name: /Reload/ })).toBeTruthy();
  });

  it('loads a scene without banks into the bank that was active when the dialog opened', () => {
    usePads.setState({ activeBank: 1 });
    show([scene({ banks: undefined })]);
    fireEvent.click(cardButton('Main Set', 'Load Scene'));
    expect(dialog()!.textContent).toContain('This will replace your current Bank 2 pad layout.');
    act(() => usePads.getState().setActiveBank(3));
    fireEvent.click(dialogButton('Load'));
    const pads = usePads.getState();
    expect(pads.banks[1].slice(0, 2).map((p) => p.label)).toEqual(['S0', 'S1']);
    expect(pads.banks[3][0].source.kind).toBe('empty');
    expect(pads.bankMeta).toEqual({ 1: { name: 'Main Set' } });
    expect(pads.activeBank).toBe(3);
  });

  it('Cancel and Escape load nothing', () => {
    show([scene()]);
    const before = usePads.getState().banks;
    fireEvent.click(cardButton('Main Set', 'Load Scene'));
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(dialog()).toBeNull();
    expect(usePads.getState().banks).toBe(before);
    expect(useScenes.getState().activeSceneId).toBeNull();
  });

  it('overwrites with the pads as they are on Update, keeping name, createdAt and the active mark', () => {
    show([scene({ createdAt: 7 })], 'scene-1');
    fireEvent.click(cardButton('Main Set', 'Overwrite with current pads'));
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Update "Main Set"?');
    expect(dialog()!.textContent).toContain(
      'This will overwrite the saved scene with ALL your current 4 banks.',
    );
    act(() => {
      usePads.getState().addBank();
      usePads.getState().setBankMeta(4, { name: 'New' });
    });
    fireEvent.click(dialogButton('Update'));
    const [saved] = useScenes.getState().scenes;
    expect(saved).toMatchObject({ name: 'Main Set', createdAt: 7, bankMeta: { 4: { name: 'New' } } });
    expect(saved.banks).toHaveLength(5);
    expect(saved.pads.every((p) => p.source.kind === 'empty')).toBe(true);
    expect(useScenes.getState().activeSceneId).toBe('scene-1');
  });

  it('edits name, description, icon and colour through the scene editor', () => {
    show([scene()]);
    fireEvent.click(cardButton('Main Set', 'Edit Scene'));
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Edit "Main Set"');
    fireEvent.change(screen.getByPlaceholderText('E.g. Main Set, Intermission...'), {
      target: { value: 'Finale' },
    });
    fireEvent.change(screen.getByPlaceholderText('What is this scene for?'), { target: { value: '' } });
    fireEvent.click(within(dialog()!).getByRole('button', { name: '💎' }));
    fireEvent.click(within(dialog()!).getByRole('button', { name: '#10B981' }));
    expect(within(dialog()!).getByRole('button', { name: '💎' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(dialogButton('Save Scene'));
    expect(dialog()).toBeNull();
    expect(useScenes.getState().scenes[0]).toMatchObject({
      name: 'Finale',
      description: '',
      icon: '💎',
      color: '#10B981',
      category: 'Custom',
    });
    expect(cardOf('Finale').textContent).toContain('No description provided.');
  });
});

describe('a stored scene with fields of the wrong type', () => {
  const odd = {
    id: 'odd',
    name: 42,
    description: { text: 'x' },
    icon: 7,
    color: 'url(javascript:x)',
    category: ['Show'],
    pads: 'none',
    banks: 'many',
    bankMeta: 3,
  } as unknown as Scene;

  it('shows, searches, edits and is not loaded into the pads', () => {
    show([scene(), odd]);
    const card = cardOf('42');
    expect(card.textContent).toContain('1 Bank•0 Pads');
    expect(card.textContent).toContain('No description provided.');
    expect(card.querySelector<HTMLElement>('[data-scene-icon]')!.style.background).toContain('#3B82F6dd');

    fireEvent.change(screen.getByPlaceholderText('Search scenes…'), { target: { value: '4' } });
    expect(cards()).toHaveLength(1);

    const before = usePads.getState().banks;
    fireEvent.click(cardButton('42', 'Load Scene'));
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Load "42" scene?');
    fireEvent.click(dialogButton('Load'));
    expect(usePads.getState().banks).toBe(before);
    expect(useScenes.getState().activeSceneId).toBeNull();

    fireEvent.click(cardButton('42', 'Edit Scene'));
    expect(screen.getByPlaceholderText<HTMLInputElement>('E.g. Main Set, Intermission...').value).toBe('42');
    fireEvent.click(dialogButton('Save Scene'));
    expect(useScenes.getState().scenes[1]).toMatchObject({ name: '42', description: '', color: '#3B82F6' });
  });
});

describe('dropped archives', () => {
  const file = (name: string) => new File(['x'], name);
  const drop = (files: File[]) =>
    fireEvent.drop(document.querySelector('[data-scene-card]')?.parentElement ?? screen.getByText('Scenes'), {
      dataTransfer: { files, types: ['Files'] },
    });

  it('imports only names ending in .halvix, one after another, counting them while they run; then shows the refused', async () => {
    const finish: Array<(outcome: Outcome) => void> = [];
    archive.importSceneArchive.mockImplementation(() => new Promise((resolve) => finish.push(resolve)));
    show([]);
    const a = file('a.halvix');
    const b = file('b.halvix');
    drop([a, file('song.mp3'), file('c.HALVIX'), b]);
    await act(async () => {});
    expect(screen.getByText('Importing 0 of 2 scenes…')).toBeTruthy();
    expect(archive.importSceneArchive.mock.calls).toEqual([[a, false]]);

    await act(async () => finish[0]({ ok: false, reason: 'it holds no scene.json', notCopied: [] }));
    expect(screen.getByText('Importing 1 of 2 scenes…')).toBeTruthy();
    expect(screen.getByRole('progressbar').style.width).toBe('50%');
    expect(archive.importSceneArchive.mock.calls).toEqual([
      [a, false],
      [b, false],
    ]);
    expect(screen.queryByRole('dialog')).toBeNull();

    await act(async () => finish[1]({ ok: true, sceneId: 'scene-2', notCopied: [] }));
    expect(screen.queryByText(/Importing/)).toBeNull();
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByText('Scene not imported')).toBeTruthy();
    expect(within(dialog).getByText('Invalid .halvix file: failed to import.')).toBeTruthy();
    expect(dialog.querySelector('[data-import-refused] ul')?.textContent).toBe(
      'a.halvix: it holds no scene.json',
    );
  });

  it('a drop without archives imports nothing, and a drag over offers a copy', () => {
    show([]);
    const over = new Event('dragover', { bubbles: true, cancelable: true });
    const dataTransfer = { dropEffect: 'none', files: [] };
    Object.defineProperty(over, 'dataTransfer', { value: dataTransfer });
    screen.getByText('Scenes').dispatchEvent(over);
    expect(over.defaultPrevented).toBe(true);
    expect(dataTransfer.dropEffect).toBe('copy');
    drop([file('song.mp3')]);
    expect(archive.importSceneArchive).not.toHaveBeenCalled();
    expect(screen.queryByText(/Importing/)).toBeNull();
  });
});
