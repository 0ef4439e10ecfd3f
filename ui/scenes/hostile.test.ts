import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBank, usePads, type UserPadSource } from '../store/pads';
import { useScenes } from '../store/scenes';
import { importHalvixFileToStore } from './archive';
import { checkCopiedTotal, inspectArchive } from './zipLimits';
import {
  fakeServices,
  overlappingBomb,
  sceneOf,
  storedArchiveLayout,
  tone,
  userPad,
  withDeclaredSize,
  zipOf,
} from '../testing/archives';

const existing = sceneOf([createBank()], { id: 'scene-7', name: 'Kept' });
const goodScene = () => sceneOf([[userPad(0, 'asset:assets/a.wav')], createBank()]);

let bomb: Uint8Array;
let liar: Uint8Array;
let good: Uint8Array;

beforeAll(async () => {
  good = await zipOf({ 'assets/a.wav': tone(2000, 1), 'scene.json': JSON.stringify(goodScene()) });
  // Four megabytes of zeros deflate to a few kilobytes; three hundred directory records naming the same
  // data declare 1.2 GB.
  const zeros = await zipOf(
    { 'assets/a.wav': new Uint8Array(4 << 20), 'scene.json': JSON.stringify(goodScene()) },
    'DEFLATE',
  );
  bomb = overlappingBomb(zeros, 'assets/a.wav', 300);
  // A deflated entry that claims 100 bytes and inflates to four megabytes.
  liar = withDeclaredSize(zeros, 'assets/a.wav', 100);
});

beforeEach(() => {
  useScenes.setState({ scenes: [existing], activeSceneId: 'scene-7' });
});

async function importQuietly(bytes: Uint8Array) {
  const error = vi.spyOn(console, 'error').mockImplementation(() => {});
  const { services } = fakeServices();
  const pads = usePads.getState();
  const ok = await importHalvixFileToStore(bytes, false, services);
  const logged = error.mock.calls.map((call) =>
    call.map((part) => (part instanceof Error ? part.message : String(part))).join(' '),
  );
  error.mockRestore();
  expect(usePads.getState()).toBe(pads);
  return { ok, logged: logged.join('\n'), services };
}

const sceneJson = (value: unknown) =>
  zipOf({ 'scene.json': typeof value === 'string' ? value : JSON.stringify(value) });

describe('hostile scene archives are refused and change nothing', () => {
  const cases: [string, () => Promise<Uint8Array> | Uint8Array, RegExp][] = [
    ['a few-KB overlapping zip bomb', () => bomb, /declare more than 1024 MB in all/],
    [
      'an entry that inflates past its declared size',
      () => liar,
      /holds more than the 100 bytes it declares/,
    ],
    [
      'an entry named ../../x',
      () => zipOf({ '../../x': 'x', 'scene.json': JSON.stringify(goodScene()) }),
      /unsafe entry name "\.\.\//,
    ],
    ['an absolute entry name', () => zipOf({ '/etc/x': 'x', 'scene.json': '{}' }), /unsafe entry name/],
    [
      'a scene.json declaring 100 MB',
      async () => withDeclaredSize(await sceneJson(goodScene()), 'scene.json', 100 << 20),
      /"scene.json" declares 100 MB, at most 8 MB/,
    ],
    ['a truncated file', () => good.subarray(0, Math.floor(good.length / 2)), /no ZIP directory found/],
    [
      'bytes that are no ZIP',
      () => new TextEncoder().encode('hello, this is not an archive at all'),
      /no ZIP directory found/,
    ],
    ['scene.json that is not JSON', () => sceneJson('{"pads": ['), /JSON/],
    ['scene.json holding a list', () => sceneJson([1, 2]), /does not hold an object/],
    ['scene.json holding null', () => sceneJson('null'), /does not hold an object/],
    ['scene.json without a list of pads', () => sceneJson({ name: 'x', pads: 3 }), /no list of pads/],
    [
      'banks that are not a list of lists',
      () => sceneJson({ pads: [], banks: [1] }),
      /banks are not a list of lists/,
    ],
    [
      'a pad without a source object',
      () => sceneJson({ pads: [{ id: 0, source: 'user' }] }),
      /a pad has no source object/,
    ],
    ['a pad that is not an object', () => sceneJson({ pads: [null] }), /a pad is not an object/],
  ];

  it.each(cases)('%s', async (_, make, message) => {
    const { ok, logged, services } = await importQuietly(await make());
    expect(ok).toBe(false);
    expect(logged).toMatch(message);
    expect(services.storeUserAudio).not.toHaveBeenCalled();
    expect(useScenes.getState().scenes).toEqual([existing]);
    expect(useScenes.getState().activeSceneId).toBe('scene-7');
  });

  it('keeps the scenes as they were when a copy fails half-way', async () => {
    const { services } = fakeServices();
    vi.mocked(services.storeUserAudio)
      .mockResolvedValueOnce({ url: 'asset://localhost/one' })
      .mockRejectedValueOnce(new Error('disk gone'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const bytes = await zipOf({
      'assets/a.wav': tone(10, 1),
      'scene.json': JSON.stringify(
        sceneOf([[userPad(0, 'asset:assets/a.wav'), userPad(1, 'asset:assets/a.wav')]]),
      ),
    });
    expect(await importHalvixFileToStore(bytes, true, services)).toBe(false);
    expect(services.createScene).not.toHaveBeenCalled();
    expect(useScenes.getState()).toMatchObject({ scenes: [existing], activeSceneId: 'scene-7' });
  });

  it('refuses pads that would copy more audio than the bound, before copying any', async () => {
    const pads = Array.from({ length: 16 }, (_, id) => userPad(id, 'asset:assets/a.wav'));
    const banks = Array.from({ length: 300 }, () => pads);
    const big = await zipOf(
      { 'assets/a.wav': new Uint8Array(4 << 20), 'scene.json': JSON.stringify(sceneOf(banks)) },
      'DEFLATE',
    );
    const { ok, logged, services } = await importQuietly(big);
    expect(ok).toBe(false);
    expect(logged).toMatch(/would copy more than 1024 MB/);
    expect(services.storeUserAudio).not.toHaveBeenCalled();
  });
});

describe('every archive the program itself writes is accepted', () => {
  const MB = 1 << 20;
  // All banks and the active bank's pads again, as an export writes them: one stored entry per pad.
  const show = (pads: number, mb: number) => [
    { name: 'assets/', size: 0 },
    ...Array.from({ length: pads }, (_, i) => ({
      name: `assets/pad_${i % 16}_k2j4h5g6${i}.wav`,
      size: mb * MB,
    })),
    { name: 'scene.json', size: 40_000 },
  ];
  it.each([
    { name: 'four full banks of 3-minute WAVs, 1.7 GB', entries: show(80, 21) },
    { name: 'one 30-minute WAV of 300 MB', entries: show(1, 300) },
    { name: 'three hundred full banks of short sounds, 4,816 entries', entries: show(4816, 0.01) },
  ])('$name', ({ entries }) => {
    const archive = storedArchiveLayout(entries);
    const declared = new Map(inspectArchive(archive).map((e) => [e.name, e.size]));
    expect(declared.size).toBe(entries.length);
    const audio = entries.filter((e) => e.name.endsWith('.wav')).map((e) => e.size);
    expect(() => checkCopiedTotal(audio, declared)).not.toThrow();
  });
});

describe('what a stranger puts in pads is brought in range', () => {
  it('keeps local audio URLs and paths, and empties web addresses', async () => {
    const urls = [
      'https://tracker.example/a.mp3',
      'file:///etc/passwd',
      'http://asset.localhost/%2Fa.wav',
      'data:audio/wav;base64,AAAA',
      'blob:halvix/1',
      '/home/a/b.wav',
      'C:\\Music\\b.wav',
    ];
    const raw = sceneOf([urls.map((url, id) => userPad(id, url))]);
    const { ok } = await importQuietly(await zipOf({ 'scene.json': JSON.stringify(raw) }));
    expect(ok).toBe(true);
    const imported = useScenes.getState().scenes[1];
    expect(imported.pads.map((p) => (p.source as UserPadSource).dataUrl)).toEqual(['', '', ...urls.slice(2)]);
  });

  it('clamps volume 50, replaces a pitch of NaN, and drops bad modes, colours and ids', async () => {
    const raw = JSON.stringify(
      sceneOf([
        [
          userPad(0, 'asset:assets/a.wav', {
            settings: {
              volume: 50,
              pitch: NaN,
              pan: -7,
              reverb: '1',
              fadeIn: -2,
              fadeOut: Infinity,
              attack: 0.1,
              release: 0.2,
              startOffset: 0.5,
              endOffset: -1,
            } as never,
          }),
          {
            ...userPad(9, 'x.wav'),
            id: 99,
            mode: 'explode',
            color: 'red; background: url(x)',
            label: 5,
          } as never,
        ],
      ]),
    ).replace('"pitch":null', '"pitch":"NaN"');
    const { ok } = await importQuietly(await zipOf({ 'assets/a.wav': tone(10, 1), 'scene.json': raw }));
    expect(ok).toBe(true);
    const imported = useScenes.getState().scenes[1];
    expect(imported.pads[0].settings).toEqual({
      volume: 1,
      pitch: 1,
      pan: -1,
      reverb: 0,
      fadeIn: 0,
      fadeOut: 0,
      attack: 0.1,
      release: 0.2,
      startOffset: 0.5,
    });
    expect(imported.pads[1]).toMatchObject({ id: 1, mode: 'one_shot', color: '#3B82F6', label: 'Pad 02' });
    expect(imported.banks![0]).toHaveLength(2);
  });

  it('makes repeated pad ids unique within each bank, in pads and banks alike', async () => {
    const twins = [
      userPad(3, ''),
      userPad(3, ''),
      { ...userPad(7, ''), id: 0 },
      { ...userPad(2, ''), id: 0 },
    ];
    const { ok } = await importQuietly(await sceneJson(sceneOf([twins, twins])));
    expect(ok).toBe(true);
    const imported = useScenes.getState().scenes[1];
    for (const list of [imported.pads, ...imported.banks!])
      expect(list.map((p) => p.id)).toEqual([3, 1, 0, 2]);
  });

  it('keeps at most sixteen pads a bank, texts as texts, and passes only the last name part to the copy', async () => {
    const many = Array.from({ length: 40 }, (_, id) => userPad(id % 16, 'asset:assets/deep/a.b/pad.wav'));
    const raw = {
      ...sceneOf([many]),
      name: 12,
      tracks: new Array(5000).fill('x'),
      bankMeta: { 0: { name: 'A' }, x: { name: 'B' }, 1: { name: 3 } },
    };
    const { ok, services } = await importQuietly(
      await zipOf({ 'assets/deep/a.b/pad.wav': tone(5, 2), 'scene.json': JSON.stringify(raw) }),
    );
    expect(ok).toBe(true);
    const imported = useScenes.getState().scenes[1];
    expect(imported.banks![0]).toHaveLength(16);
    expect(imported.name).toBe(' (Imported)');
    expect(imported.tracks).toEqual([]);
    expect(imported.bankMeta).toEqual({ 0: { name: 'A' }, 1: {} });
    expect(vi.mocked(services.storeUserAudio).mock.calls[0][0].name).toBe('pad.wav');
    expect((imported.pads[0].source as UserPadSource).dataUrl).toMatch(/^asset:\/\/localhost\/user_media\//);
  });
});
