// @vitest-environment node
import JSZip from 'jszip';
import { beforeAll, describe, expect, it } from 'vitest';
import { useScenes, type Scene } from '../../store/scenes';
import { importHalvixFileToStore } from '../archive';
import { centralRecords, fakeServices } from '../../testing/archives';
import { buildDefaultSceneArchive, HIT_PITCHES } from './build';

let bytes: Uint8Array;
let zip: JSZip;
let scene: Scene;

const DEFAULTS = {
  volume: 0.85,
  pitch: 1,
  pan: 0,
  reverb: 0,
  fadeIn: 0,
  fadeOut: 0,
  attack: 0,
  release: 0,
  startOffset: 0,
};

// Building the archive synthesises every sound; on a machine busy with other work that takes minutes.
beforeAll(async () => {
  bytes = await buildDefaultSceneArchive();
  zip = await JSZip.loadAsync(bytes);
  scene = JSON.parse(await zip.file('scene.json')!.async('string'));
}, 240_000);

async function entryOf(url: string) {
  expect(url).toMatch(/^asset:assets\/pad_\d+_[0-9a-z]{1,9}\.(wav|mp3|MP3)$/);
  return zip.file(url.slice('asset:'.length))!.async('uint8array');
}

// Plain comparisons: a deep equality over megabytes of typed array takes the test's time out.
const same = (a: Uint8Array, b: Uint8Array) => Buffer.from(a).equals(Buffer.from(b));

/** Whether the bytes are a WAV whose samples are not all silent, or an MP3 stream. */
function isSound(data: Uint8Array): boolean {
  const text = new TextDecoder('latin1').decode(data.subarray(0, 4));
  if (text === 'RIFF') {
    const samples = new Int16Array(data.slice(44).buffer);
    return samples.some((v) => Math.abs(v) > 8000);
  }
  return data.length > 4096 && data[0] === 0xff && (data[1] & 0xe0) === 0xe0;
}

/**
 * Walks an MP3 frame by frame and answers each frame's header fields, or fails where the stream stops
 * being a chain of whole frames.
 */
function mp3Frames(data: Uint8Array) {
  const BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320];
  const frames: { version: number; layer: number; kbps: number; rate: number; mono: boolean }[] = [];
  for (let at = 0; at < data.length;) {
    const [a, b, c, d] = data.subarray(at, at + 4);
    if (a !== 0xff || (b & 0xe0) !== 0xe0) throw new Error(`no frame sync at byte ${at}`);
    const frame = {
      version: (b >> 3) & 3, // 3: MPEG-1
      layer: (b >> 1) & 3, // 1: Layer III
      kbps: BITRATES[c >> 4],
      rate: [44100, 48000, 32000][(c >> 2) & 3],
      mono: d >> 6 === 3,
    };
    frames.push(frame);
    at += Math.floor((144_000 * frame.kbps) / frame.rate) + ((c >> 1) & 1);
    if (at > data.length) throw new Error(`last frame cut short (${at - data.length} bytes missing)`);
  }
  return frames;
}

describe('the default scene archive', () => {
  it('comes out byte for byte the same from every build', async () => {
    expect(same(await buildDefaultSceneArchive(), bytes)).toBe(true);
  }, 60_000);

  it('holds assets/, 36 stored audio entries and scene.json, and stays a few MB', () => {
    const { view, records } = centralRecords(bytes);
    expect(records).toHaveLength(38);
    expect(records[0].name).toBe('assets/');
    expect(records[37].name).toBe('scene.json');
    for (const r of records) expect(view.getUint16(r.offset + 10, true)).toBe(0);
    const extensions = new Set(records.slice(1, 37).map((r) => r.name.split('.').pop()));
    expect(extensions).toEqual(new Set(['wav', 'mp3', 'MP3']));
    expect(bytes.length).toBeLessThan(6 << 20);
  });

  it('carries its MP3s as whole 128 kbit/s CBR mono MPEG-1 Layer III streams at 44.1 kHz', async () => {
    const mp3s = scene.pads.flatMap((p) =>
      p.source.kind === 'user' && p.source.badge === 'audio/mpeg' ? [p.source.dataUrl] : [],
    );
    expect(mp3s).toHaveLength(6);
    for (const url of mp3s) {
      const frames = mp3Frames(await entryOf(url));
      expect(frames.length).toBeGreaterThan(40);
      expect(new Set(frames.map((f) => JSON.stringify(f)))).toEqual(
        new Set([JSON.stringify({ version: 3, layer: 1, kbps: 128, rate: 44100, mono: true })]),
      );
    }
  });

  it('is the "Halvix SFX" scene with the banks "Famouse sfx" and "Hits"', () => {
    expect(scene).toMatchObject({
      name: 'Halvix SFX',
      description: 'Free Pack',
      icon: '🎧',
      color: '#3B82F6',
      category: 'Custom',
    });
    expect(scene.tracks).toEqual([]);
    expect(scene.shortcuts).toEqual({});
    expect(scene.bankMeta).toEqual({ 0: { name: 'Famouse sfx' }, 1: { name: 'Hits' } });
    expect(scene.banks).toHaveLength(4);
  });

  it('fills the first bank with sixteen sounds: thirteen one-shots and three kill pads, three of them trimmed', async () => {
    expect(scene.pads).toHaveLength(16);
    expect(scene.pads.map((p) => p.mode)).toEqual([...Array(13).fill('one_shot'), 'kill', 'kill', 'kill']);
    expect(scene.pads.map((p) => p.id)).toEqual([...Array(16).keys()]);
    for (const pad of [...scene.pads, ...scene.banks!.flat()]) {
      expect(Object.keys(pad)).toEqual(['id', 'label', 'color', 'icon', 'mode', 'source', 'settings']);
    }
    const trimmed = scene.pads.filter((p) => JSON.stringify(p.settings) !== JSON.stringify(DEFAULTS));
    expect(trimmed.map((p) => p.label)).toEqual(['Applause', 'Drum Roll', 'Crowd Cheer']);
    for (const [i, pad] of scene.pads.entries()) {
      const bank = scene.banks![0][i];
      expect({ ...bank, source: { ...bank.source, dataUrl: '' } }).toEqual({
        ...pad,
        source: { ...pad.source, dataUrl: '' },
      });
      expect(pad).toMatchObject({ color: '#22D3EE', icon: '•', source: { kind: 'user', duration: 0 } });
      if (pad.source.kind !== 'user') continue;
      expect(pad.source.badge).toBe(pad.source.dataUrl.endsWith('wav') ? 'audio/wav' : 'audio/mpeg');
      const [own, again] = [
        await entryOf(pad.source.dataUrl),
        await entryOf((bank.source as { dataUrl: string }).dataUrl),
      ];
      expect(pad.source.dataUrl).not.toBe((bank.source as { dataUrl: string }).dataUrl);
      expect(same(own, again)).toBe(true);
      expect(isSound(own)).toBe(true);
      expect(pad.source.size).toBe(`${Math.max(1, Math.round(own.length / 1024))} KB`);
    }
  });

  it('gives the four "Hits" drop pads a real hit at rising pitches, and leaves the rest empty', async () => {
    const [, hits, third, fourth] = scene.banks!;
    expect(hits.slice(0, 4).map((p) => [p.id, p.mode, p.settings.pitch])).toEqual(
      HIT_PITCHES.map((pitch, id) => [id, 'drop', pitch]),
    );
    for (const pad of hits.slice(0, 4)) {
      expect(isSound(await entryOf((pad.source as { dataUrl: string }).dataUrl))).toBe(true);
    }
    for (const pad of [...hits.slice(4), ...third, ...fourth]) {
      expect(pad).toMatchObject({
        source: { kind: 'empty' },
        color: '#3B82F6',
        icon: '•',
        mode: 'one_shot',
        settings: DEFAULTS,
      });
      expect(pad.settings).not.toHaveProperty('endOffset');
    }
    expect(third.map((p) => p.label)).toEqual(
      Array.from({ length: 16 }, (_, i) => `Pad ${String(i + 1).padStart(2, '0')}`),
    );
  });

  it('imports as the active scene under its own name with every sound copied', async () => {
    useScenes.setState({ scenes: [], activeSceneId: null });
    const { services, copies } = fakeServices();
    expect(await importHalvixFileToStore(bytes, true, services)).toBe(true);
    const [imported] = useScenes.getState().scenes;
    expect(imported.name).toBe('Halvix SFX');
    expect(useScenes.getState().activeSceneId).toBe(imported.id);
    expect(copies.size).toBe(36);
  });
});
