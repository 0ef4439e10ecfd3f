import { describe, expect, it } from 'vitest';
import { runScript } from './runScript';
import source from './file-drop.js?raw';

// jsdom has neither DataTransfer nor DragEvent: small stand-ins with what the relay uses.
class FakeDataTransfer {
  types: readonly string[] = [];
  files: File[] = [];
  effectAllowed = 'none';
  items = { add: (f: File) => void this.files.push(f) };
}
class FakeDragEvent extends MouseEvent {
  dataTransfer: FakeDataTransfer;
  constructor(type: string, init: MouseEventInit & { dataTransfer: FakeDataTransfer }) {
    super(type, { ...init, view: null }); // the relay's view is a stand-in window

    this.dataTransfer = init.dataTransfer;
  }
}

interface Relay {
  enter(at: { x: number; y: number }): void;
  over(at: { x: number; y: number }): void;
  leave(): void;
  drop(args: { x: number; y: number; files: unknown[] }): void;
}

interface Seen {
  type: string;
  at: string;
  types: readonly string[];
  files: string[];
}

// A page of two drop zones side by side: x below 100 is over "left", the rest over "right". Only zones
// listed in `accepting` cancel dragover, which is how a page says it wants the drop.
function page(accepting: string[], readable: Record<string, string> = { 'asset://a.wav': 'RIFF' }) {
  document.body.innerHTML = '<main><div id="left"></div><div id="right"></div></main>';
  const root = document.querySelector('main')!; // fresh for each page, so listeners do not pile up
  const zone = (x: number) => document.getElementById(x < 100 ? 'left' : 'right');
  document.elementFromPoint = (x: number) => zone(x);
  const seen: Seen[] = [];
  for (const type of ['dragenter', 'dragover', 'dragleave', 'drop'])
    root.addEventListener(type, (e) => {
      const dt = (e as FakeDragEvent).dataTransfer;
      const at = (e.target as Element).id;
      seen.push({ type, at, types: dt.types, files: dt.files.map((f) => `${f.name}:${f.type}:${f.size}`) });
      if (type === 'dragover' && accepting.includes(at)) e.preventDefault();
    });
  const fetch = async (url: string) =>
    url in readable ? { ok: true, blob: async () => new Blob([readable[url]]) } : { ok: false };
  const win: Record<string | symbol, unknown> = { screenX: 0, screenY: 0 };
  runScript(source, { window: win, fetch, DataTransfer: FakeDataTransfer, DragEvent: FakeDragEvent });
  const relay = win[Symbol.for('shell.fileDrop')] as Relay;
  return { relay, seen };
}

const file = (url: string, name: string, type = 'audio/wav') => ({ url, name, type, lastModified: 5 });

describe('the file-drop relay', () => {
  it('announces files while they are dragged and hands them over as File objects where they are dropped', async () => {
    const { relay, seen } = page(['right']);
    relay.enter({ x: 10, y: 5 });
    relay.over({ x: 150, y: 5 });
    relay.drop({ x: 150, y: 5, files: [file('asset://a.wav', 'a.wav')] });
    await expect.poll(() => seen.at(-1)?.type).toBe('drop');
    expect(seen.map((e) => `${e.type}@${e.at}`)).toEqual([
      'dragenter@left',
      'dragover@left',
      'dragenter@right',
      'dragleave@left',
      'dragover@right',
      'dragover@right', // the drop's own position, asked again
      'drop@right',
    ]);
    expect(seen.slice(0, -1).every((e) => e.types.join() === 'Files' && e.files.length === 0)).toBe(true);
    expect(seen.at(-1)!.files).toEqual(['a.wav:audio/wav:4']);
  });

  it('leaves out files it cannot read', async () => {
    const { relay, seen } = page(['left']);
    relay.enter({ x: 10, y: 5 });
    relay.drop({
      x: 10,
      y: 5,
      files: [file('asset://gone.wav', 'gone.wav'), file('asset://a.wav', 'a.wav')],
    });
    await expect.poll(() => seen.at(-1)?.type).toBe('drop');
    expect(seen.at(-1)!.files).toEqual(['a.wav:audio/wav:4']);
  });

  it.each([
    ['where the page did not ask for it', ['left'], [file('asset://a.wav', 'a.wav')]],
    ['when none of its files can be read', ['right'], [file('asset://gone.wav', 'gone.wav')]],
  ])('ends a drop %s with a dragleave and no drop', async (_case, accepting, files) => {
    const { relay, seen } = page(accepting);
    relay.enter({ x: 150, y: 5 });
    relay.drop({ x: 150, y: 5, files });
    await expect.poll(() => seen.at(-1)?.type).toBe('dragleave');
    expect(seen.map((e) => e.type)).not.toContain('drop');
    expect(seen.at(-1)!.at).toBe('right');
  });

  it('ends a drag taken away again with a dragleave at the element it was over', async () => {
    const { relay, seen } = page([]);
    relay.enter({ x: 10, y: 5 });
    relay.leave();
    await expect.poll(() => seen.at(-1)?.type).toBe('dragleave');
    expect(seen.map((e) => `${e.type}@${e.at}`)).toEqual([
      'dragenter@left',
      'dragover@left',
      'dragleave@left',
    ]);
  });
});
