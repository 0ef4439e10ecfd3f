// Fixtures for the archive tests: scenes with audio pads, a fake data folder and scenes store, and
// hand-damaged ZIPs.
import JSZip from 'jszip';
import { vi } from 'vitest';
import { createBank, type Pad } from '../store/pads';
import { useScenes, type Scene } from '../store/scenes';
import { blobBytes } from '../scenes/archive';
import type { ArchiveServices } from '../scenes/services';

export const tone = (length: number, seed: number) =>
  Uint8Array.from({ length }, (_, i) => (i * 31 + seed * 17) & 0xff);

export function userPad(id: number, dataUrl: string, patch: Partial<Pad> = {}): Pad {
  return {
    ...createBank()[id],
    label: `Sound ${id}`,
    color: '#22D3EE',
    mode: 'one_shot',
    source: {
      kind: 'user',
      name: `sound${id}`,
      dataUrl,
      duration: 0,
      size: '1 KB',
      date: '2026-01-02T03:04:05.000Z',
      badge: 'audio/wav',
    },
    ...patch,
  };
}

export function sceneOf(banks: Pad[][], patch: Partial<Scene> = {}): Scene {
  return {
    id: 'scene-1',
    name: 'Custom Scene',
    description: 'User-created scene',
    icon: '✨',
    color: '#3B82F6',
    category: 'Custom',
    pads: banks[0],
    banks,
    bankMeta: { 0: { name: 'Main' } },
    tracks: [],
    shortcuts: {},
    createdAt: 1,
    ...patch,
  };
}

/** A data folder that keeps every copy in memory, and a scenes sink writing to the real scenes store. */
export function fakeServices() {
  const copies = new Map<string, { name: string; bytes: Uint8Array }>();
  const services: ArchiveServices = {
    storeUserAudio: vi.fn(async (file: File) => {
      const url = `asset://localhost/user_media/media_${copies.size}_${file.name}`;
      copies.set(url, { name: file.name, bytes: await blobBytes(file) });
      return { url };
    }),
    createScene: vi.fn((scene: Scene) => {
      useScenes.setState((state) => ({ scenes: [...state.scenes, { ...scene, createdAt: Date.now() }] }));
      return scene.id;
    }),
    setActiveScene: vi.fn((id: string) => useScenes.setState({ activeSceneId: id })),
  };
  return { services, copies };
}

export async function zipOf(
  entries: Record<string, string | Uint8Array>,
  compression: 'STORE' | 'DEFLATE' = 'STORE',
): Promise<Uint8Array> {
  const zip = new JSZip();
  for (const [name, data] of Object.entries(entries))
    zip.file(name, data, { binary: typeof data !== 'string' });
  return zip.generateAsync({ type: 'uint8array', compression });
}

interface CentralRecord {
  offset: number;
  length: number;
  name: string;
}

/** The central directory's records and where the directory lies. */
export function centralRecords(bytes: Uint8Array) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let eocd = bytes.length - 22;
  while (view.getUint32(eocd, true) !== 0x06054b50) eocd--;
  const count = view.getUint16(eocd + 10, true);
  const start = view.getUint32(eocd + 16, true);
  const records: CentralRecord[] = [];
  for (let at = start, i = 0; i < count; i++) {
    const nameLength = view.getUint16(at + 28, true);
    const length = 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    records.push({
      offset: at,
      length,
      name: new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength)),
    });
    at += length;
  }
  return { view, eocd, start, records };
}

/** A copy whose central record of `name` declares another uncompressed size. */
export function withDeclaredSize(bytes: Uint8Array, name: string, size: number): Uint8Array {
  const out = bytes.slice();
  const { view, records } = centralRecords(out);
  const record = records.find((r) => r.name === name);
  if (!record) throw new Error(`no entry ${name}`);
  view.setUint32(record.offset + 24, size, true);
  return out;
}

/**
 * An overlapping-entries bomb: the central record of one deflated entry repeated `times` times, so a few
 * kilobytes of archive declare `times` × the entry's size.
 */
export function overlappingBomb(bytes: Uint8Array, name: string, times: number): Uint8Array {
  const { eocd, start, records } = centralRecords(bytes);
  const record = records.find((r) => r.name === name);
  if (!record) throw new Error(`no entry ${name}`);
  const one = bytes.subarray(record.offset, record.offset + record.length);
  const others = records
    .filter((r) => r !== record)
    .map((r) => bytes.subarray(r.offset, r.offset + r.length));
  const directory = [...Array.from({ length: times }, () => one), ...others];
  const dirLength = directory.reduce((sum, part) => sum + part.length, 0);
  const out = new Uint8Array(start + dirLength + 22);
  out.set(bytes.subarray(0, start));
  let at = start;
  for (const part of directory) {
    out.set(part, at);
    at += part.length;
  }
  out.set(bytes.subarray(eocd, eocd + 22), at);
  const tail = new DataView(out.buffer, at, 22);
  tail.setUint16(8, directory.length, true);
  tail.setUint16(10, directory.length, true);
  tail.setUint32(12, dirLength, true);
  return out;
}

/**
 * The shape of an archive the writer makes, without its contents: every entry stored (declared size =
 * stored size) one after another, then the central directory. The bytes in front of the directory are
 * never written, so even an archive of gigabytes takes only the memory its directory touches.
 */
export function storedArchiveLayout(entries: { name: string; size: number }[]): Uint8Array {
  const encoder = new TextEncoder();
  const names = entries.map((e) => encoder.encode(e.name));
  let offset = 0;
  const offsets = entries.map((e, i) => {
    const at = offset;
    offset += 30 + names[i].length + e.size;
    return at;
  });
  const dirLength = names.reduce((sum, n) => sum + 46 + n.length, 0);
  const out = new Uint8Array(offset + dirLength + 22);
  const view = new DataView(out.buffer);
  let at = offset;
  entries.forEach((e, i) => {
    view.setUint32(at, 0x02014b50, true);
    view.setUint16(at + 10, 0, true);
    view.setUint32(at + 20, e.size, true);
    view.setUint32(at + 24, e.size, true);
    view.setUint16(at + 28, names[i].length, true);
    view.setUint32(at + 42, offsets[i], true);
    out.set(names[i], at + 46);
    at += 46 + names[i].length;
  });
  view.setUint32(at, 0x06054b50, true);
  view.setUint16(at + 8, entries.length, true);
  view.setUint16(at + 10, entries.length, true);
  view.setUint32(at + 12, dirLength, true);
  view.setUint32(at + 16, offset, true);
  return out;
}
