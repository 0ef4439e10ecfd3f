import JSZip from 'jszip';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createBank, type UserPadSource } from '../store/pads';
import { useScenes, type Scene } from '../store/scenes';
import {
  archiveFileName,
  entryExtension,
  exportSceneArchive,
  importHalvixFileToStore,
  importSceneArchiveFromDialog,
  packSceneArchive,
} from './archive';
import { centralRecords, fakeServices, sceneOf, tone, userPad, zipOf } from '../testing/archives';

const shell = vi.hoisted(() => ({ save: vi.fn(), open: vi.fn(), writeFile: vi.fn(), readFile: vi.fn() }));
vi.mock('@shell/dialog', () => ({ save: shell.save, open: shell.open }));
vi.mock('@shell/fs', () => ({ writeFile: shell.writeFile, readFile: shell.readFile }));

const audio: Record<string, Uint8Array> = {
  'asset://localhost/%2Fmedia%2Fhorn.wav': tone(3000, 1),
  'asset://localhost/%2Fmedia%2Fbell.MP3': tone(1200, 2),
  'blob:halvix/1234': tone(700, 3),
};
const fetchBytes = async (url: string) => {
  if (url.startsWith('data:')) return Uint8Array.from(atob(url.split(',')[1]), (c) => c.charCodeAt(0));
  if (!audio[url]) throw new Error(`gone: ${url}`);
  return audio[url];
};

function audioScene(): Scene {
  const bank0 = createBank();
  bank0[0] = userPad(0, 'asset://localhost/%2Fmedia%2Fhorn.wav', {
    settings: {
      ...bank0[0].settings,
      volume: 0.5,
      pitch: 1.25,
      startOffset: 0.2,
      endOffset: 1.5,
      fadeOut: 0.3,
    },
  });
  bank0[5] = userPad(5, 'asset://localhost/%2Fmedia%2Fbell.MP3', { mode: 'kill' });
  const bank1 = createBank();
  bank1[2] = userPad(2, 'blob:halvix/1234', { mode: 'drop', color: '#EF4444' });
  bank1[3] = userPad(3, '/home/someone/Music/path.wav', { mode: 'loop' });
  return sceneOf([bank0, bank1, createBank(), createBank()], {
    bankMeta: { 0: { name: 'Main' }, 1: { name: 'Hits' } },
  });
}

beforeEach(() => {
  useScenes.setState({ scenes: [], activeSceneId: null });
  vi.restoreAllMocks();
});

describe('scene archive round trip', () => {
  it('gives back the same pads and settings, with byte-identical audio copies under new URLs', async () => {
    const scene = audioScene();
    const bytes = await packSceneArchive(scene, { fetchBytes });
    const { services, copies } = fakeServices();

    expect(await importHalvixFileToStore(new File([bytes as BlobPart], 'x.halvix'), false, services)).toBe(
      true,
    );

    const [imported] = useScenes.getState().scenes;
    expect(imported.name).toBe('Custom Scene (Imported)');
    expect(imported.id).toMatch(/^scene-\d+$/);
    expect(useScenes.getState().activeSceneId).toBeNull();
    const strip = (s: Scene) =>
      s.banks!.map((bank) => bank.map((pad) => ({ ...pad, source: { ...pad.source, dataUrl: '' } })));
    expect(strip(imported)).toEqual(strip(scene));
    expect(imported.bankMeta).toEqual(scene.bankMeta);

    // Every embedded pad, of `pads` and of the banks alike, has its own copy holding the original bytes.
    const originals = [...scene.pads, ...scene.banks!.flat()];
    const results = [...imported.pads, ...imported.banks!.flat()];
    let embedded = 0;
    results.forEach((pad, i) => {
      const before = originals[i].source as UserPadSource;
      if (pad.source.kind !== 'user' || before.dataUrl.startsWith('/'))
        return expect(pad.source).toEqual(originals[i].source);
      embedded++;
      expect(pad.source.dataUrl).not.toBe(before.dataUrl);
      expect(copies.get(pad.source.dataUrl)?.bytes).toEqual(audio[before.dataUrl]);
    });
    expect(embedded).toBe(5);
    expect(copies.size).toBe(5);
  });

  it('lays the archive out as stored entries: assets/, the audio of pads then of the banks, scene.json last', async () => {
    const bytes = await packSceneArchive(audioScene(), { fetchBytes });
    const names = centralRecords(bytes).records.map((r) => r.name);
    const expected = [
      /^assets\/$/,
      /pad_0_\w+\.wav$/,
      /pad_5_\w+\.MP3$/,
      /pad_0_\w+\.wav$/,
      /pad_5_\w+\.MP3$/,
      /pad_2_\w+\.wav$/,
      /^scene\.json$/,
    ];
    expect(names).toHaveLength(expected.length);
    names.forEach((name, i) => expect(name).toMatch(expected[i]));
    const { view, records } = centralRecords(bytes);
    for (const r of records) expect(view.getUint16(r.offset + 10, true)).toBe(0);
    const json = await (await JSZip.loadAsync(bytes)).file('scene.json')!.async('string');
    expect(json).toContain('"icon":"✨"');
    expect(json).toContain('"dataUrl":"/home/someone/Music/path.wav"');
    expect(json).not.toContain('endOffset":null');
  });

  it('names each entry with the pad id, a base-36 draw and the extension of the URL', async () => {
    expect(entryExtension('data:audio/mpeg;base64,AAAA')).toBe('mpeg');
    expect(entryExtension('data:;base64,AAAA')).toBe('wav');
    expect(entryExtension('asset://localhost/a%2Fb.MP3')).toBe('MP3');
    expect(entryExtension('asset://localhost/a%2Fb.flac?x=1')).toBe('flac');
    expect(entryExtension('asset://localhost/a%2Fb.toolong')).toBe('wav');
    expect(entryExtension('blob:halvix/1234')).toBe('wav');
    const names = centralRecords(await packSceneArchive(audioScene(), { fetchBytes })).records.map(
      (r) => r.name,
    );
    expect(names[1]).toMatch(/^assets\/pad_0_[0-9a-z]{1,9}\.wav$/);
  });

  it('keeps the URL of a pad whose audio cannot be fetched; on import that reference is empty', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const bank = createBank();
    bank[0] = userPad(0, 'blob:halvix/stale');
    bank[1] = userPad(1, 'data:audio/mpeg;base64,SUQz');
    const bytes = await packSceneArchive(sceneOf([bank]), { fetchBytes });
    expect(error).toHaveBeenCalledWith('Failed to export pad audio', expect.any(Error));
    const { services, copies } = fakeServices();
    expect(await importHalvixFileToStore(bytes, false, services)).toBe(true);
    const [imported] = useScenes.getState().scenes;
    expect(imported.pads[0].source).toMatchObject({ dataUrl: 'blob:halvix/stale' });
    const mp3 = imported.pads[1].source as UserPadSource;
    expect(copies.get(mp3.dataUrl)).toEqual({
      name: expect.stringMatching(/\.mpeg$/),
      bytes: Uint8Array.of(0x49, 0x44, 0x33),
    });
  });

  it('gives an empty source URL for a reference to a missing entry and copies 0-byte entries', async () => {
    const pads = [
      userPad(0, 'asset:assets/gone.wav'),
      userPad(1, 'asset:assets/empty.wav'),
      userPad(2, 'asset:assets/empty.wav'),
    ];
    const bytes = await zipOf({
      'assets/empty.wav': new Uint8Array(0),
      'scene.json': JSON.stringify(sceneOf([pads], { banks: undefined })),
    });
    const { services, copies } = fakeServices();
    expect(await importHalvixFileToStore(bytes, false, services)).toBe(true);
    const [imported] = useScenes.getState().scenes;
    expect(imported.pads.map((p) => (p.source as UserPadSource).dataUrl)).toEqual([
      '',
      expect.any(String),
      expect.any(String),
    ]);
    expect(imported.pads[1].source).not.toEqual(imported.pads[2].source);
    expect([...copies.values()].map((c) => c.bytes.length)).toEqual([0, 0]);
  });

  it('imports the default scene under its own name and marks it active', async () => {
    const { services } = fakeServices();
    const bytes = await packSceneArchive(audioScene(), { fetchBytes });
    expect(await importHalvixFileToStore(bytes, true, services)).toBe(true);
    const { scenes, activeSceneId } = useScenes.getState();
    expect(scenes[0].name).toBe('Custom Scene');
    expect(activeSceneId).toBe(scenes[0].id);
  });

  it('refuses an archive whose scene.json is not at the root, without a message', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { services } = fakeServices();
    const bytes = await zipOf({ 'inner/scene.json': JSON.stringify(audioScene()) });
    expect(await importHalvixFileToStore(bytes, false, services)).toBe(false);
    expect(error).not.toHaveBeenCalled();
    expect(useScenes.getState().scenes).toEqual([]);
  });
});

describe('archive dialogs', () => {
  it('offers the scene name as the file name', () => {
    expect(archiveFileName('Custom Scene')).toBe('custom_scene.halvix');
    expect(archiveFileName('Main Set #2')).toBe('main_set__2.halvix');
    expect(archiveFileName('Party 🎉')).toBe('party___.halvix');
  });

  it('exports to the chosen path and does nothing when the dialog is cancelled', async () => {
    shell.save.mockResolvedValueOnce(null);
    expect(await exportSceneArchive(sceneOf([createBank()]))).toEqual({ status: 'cancelled' });
    expect(shell.writeFile).not.toHaveBeenCalled();

    shell.save.mockResolvedValueOnce('/out/custom_scene.halvix');
    expect(await exportSceneArchive(sceneOf([createBank()]))).toEqual({
      status: 'saved',
      path: '/out/custom_scene.halvix',
      missing: [],
    });
    expect(shell.save).toHaveBeenLastCalledWith({
      filters: [{ name: 'Halvix Scene', extensions: ['halvix'] }],
      defaultPath: 'custom_scene.halvix',
    });
    const [path, bytes] = shell.writeFile.mock.calls[0];
    expect(path).toBe('/out/custom_scene.halvix');
    expect(centralRecords(bytes).records.map((r) => r.name)).toEqual(['scene.json']);
  });

  it('a failed export answers why, and logs it', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    shell.save.mockRejectedValueOnce('not running inside the shell');
    expect(await exportSceneArchive(sceneOf([createBank()]))).toEqual({
      status: 'failed',
      reason: 'not running inside the shell',
    });
    expect(error).toHaveBeenCalledWith('Export failed:', 'not running inside the shell');
  });

  it('a picked file answers its name and why it was refused; a failed or odd pick answers nothing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    shell.open.mockResolvedValueOnce('/in/x.halvix');
    shell.readFile.mockResolvedValueOnce(await zipOf({ 'scene.json': '[1,2]' }));
    expect(await importSceneArchiveFromDialog()).toEqual({
      file: 'x.halvix',
      outcome: { ok: false, reason: 'scene.json is not a scene: it does not hold an object', notCopied: [] },
    });
    shell.open.mockResolvedValueOnce('/in/fifo.halvix');
    shell.readFile.mockRejectedValueOnce('not a regular file: /in/fifo.halvix');
    expect(await importSceneArchiveFromDialog()).toMatchObject({
      file: 'fifo.halvix',
      outcome: { ok: false, reason: 'it cannot be read: not a regular file: /in/fifo.halvix' },
    });

    shell.open.mockRejectedValueOnce('dialog failed');
    expect(await importSceneArchiveFromDialog()).toBeNull();
    shell.open.mockResolvedValueOnce(['/a.halvix']);
    expect(await importSceneArchiveFromDialog()).toBeNull();
  });
});
