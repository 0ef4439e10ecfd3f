import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { envelope, restart, startWith, stored, type StoreModule } from '../testing/stores';
import type { Pad } from './pads';

let stores: StoreModule;
const pads = () => stores.usePads.getState();
const ids = (bank = 0) => pads().banks[bank].map((p) => p.id);
const storedPads = () =>
  (stored('halvix-pads-v3') as { state: { banks: Pad[][]; bankMeta: object; activeBank: number } }).state;

const userSource = (extra: object = {}) => ({
  kind: 'user' as const,
  name: 'Fanfare',
  dataUrl: 'blob:x',
  duration: 0,
  size: '329 KB',
  date: '2026-01-01T00:00:00.000Z',
  badge: 'audio/wav',
  ...extra,
});

beforeEach(async () => {
  stores = await startWith();
});
afterEach(() => vi.restoreAllMocks());

describe('a first start', () => {
  it('has four fresh banks, no names, bank 0 active and position 0 selected', () => {
    const { banks, bankMeta, activeBank, selectedPad } = pads();
    expect(banks).toHaveLength(4);
    for (const bank of banks) {
      expect(bank.map((p) => p.label)).toEqual(
        Array.from({ length: 16 }, (_, i) => `Pad ${String(i + 1).padStart(2, '0')}`),
      );
      expect(bank[5]).toEqual({
        id: 5,
        source: { kind: 'empty' },
        label: 'Pad 06',
        color: '#3B82F6',
        icon: '•',
        mode: 'one_shot',
        settings: {
          volume: 0.85,
          pitch: 1,
          pan: 0,
          reverb: 0,
          fadeIn: 0,
          fadeOut: 0,
          attack: 0,
          release: 0,
          startOffset: 0,
        },
      });
    }
    expect(banks[0][0].settings).not.toBe(banks[0][1].settings);
    expect([bankMeta, activeBank, selectedPad]).toEqual([{}, 0, 0]);
  });
});

describe('pad edits', () => {
  it('replace only the changed bank, pad and settings', () => {
    const before = pads();
    pads().setPadSettings(1, 3, { volume: 0.5 });
    const after = pads();
    expect(after.banks).not.toBe(before.banks);
    expect(after.banks[0]).toBe(before.banks[0]);
    expect(after.banks[1][2]).toBe(before.banks[1][2]);
    expect(after.banks[1][3].settings).toMatchObject({ volume: 0.5, pitch: 1 });
    expect(storedPads().banks[1][3].settings.volume).toBe(0.5);
  });

  it.each([
    ['a pad id that no pad has', () => pads().setPad(0, 99, { label: 'x' })],
    ['a bank that does not exist', () => pads().setPadSettings(9, 0, { volume: 0 })],
    ['reordering a bank that does not exist', () => pads().reorderBank(9, 0, 3)],
    ['resetting a bank that does not exist', () => pads().resetBank(9)],
    ['loading a scene into a bank that does not exist', () => pads().loadScene(9, [], 'S')],
  ])('change nothing for %s', (_what, act) => {
    const before = pads().banks;
    act();
    expect(pads().banks).toBe(before);
  });

  it('address a moved pad by its id', () => {
    pads().reorderBank(0, 0, 3);
    pads().setPad(0, 0, { label: 'Moved' });
    expect(pads().banks[0][3].label).toBe('Moved');
  });
});

describe('reorderBank', () => {
  it.each([
    [0, 3, [1, 2, 3, 0, 4, 5]],
    [5, 1, [0, 5, 1, 2, 3, 4]],
    [2, 2, [0, 1, 2, 3, 4, 5]],
    [40, 2, [0, 1, 2, 3, 4, 5]],
  ])('from %i to %i keeps ids and selects the target', (from, to, first) => {
    pads().setPad(0, 15, { label: 'Stored' }); // so there is a stored order to look at
    pads().reorderBank(0, from, to);
    expect(ids().slice(0, 6)).toEqual(first);
    expect([...ids()].sort((a, b) => a - b)).toEqual(Array.from({ length: 16 }, (_, i) => i));
    expect(pads().selectedPad).toBe(to);
    expect(
      storedPads()
        .banks[0].map((p) => p.id)
        .slice(0, 6),
    ).toEqual(first);
  });
});

describe('removeBank', () => {
  beforeEach(() => ['A', 'B', 'C', 'D'].forEach((name, i) => pads().setBankMeta(i, { name })));

  it('moves the names with the banks behind it', () => {
    const kept = pads().banks[2];
    pads().removeBank(1);
    expect(pads().banks).toHaveLength(3);
    expect(pads().banks[1]).toBe(kept);
    expect(pads().bankMeta).toEqual({ 0: { name: 'A' }, 1: { name: 'C' }, 2: { name: 'D' } });
  });

  it.each([
    [2, 2, 1],
    [0, 0, 0],
    [3, 0, 2],
    [1, 3, 1],
  ])('with bank %i active, removing bank %i leaves bank %i active', (active, removed, expected) => {
    pads().setActiveBank(active);
    pads().removeBank(removed);
    expect(pads().activeBank).toBe(expected);
  });
});

describe('scene loads', () => {
  const scenePads = () => stores.usePads.getState().banks[3].map((p) => ({ ...p, source: userSource() }));

  it.each([
    ['', undefined],
    ['Gala', 'Gala'],
  ])('loadScene into bank 2 with the name "%s"', (name, expected) => {
    pads().setBankMeta(2, { name: 'Old' });
    const given = scenePads();
    pads().setActiveBank(1);
    pads().loadScene(2, given, name);
    expect(pads().banks[2]).toEqual(given);
    expect(pads().banks[2][0]).toBe(given[0]);
    expect(pads().bankMeta[2].name).toBe(expected ?? 'Old');
    expect(pads().activeBank).toBe(1);
  });

  it.each([
    ['an empty bankMeta clears every name', 'Gala', {}, {}],
    [
      'no bankMeta and a name names every bank',
      'Gala',
      undefined,
      { 0: { name: 'Gala' }, 1: { name: 'Gala' }, 3: { name: 'Keep' } },
    ],
    ['a bankMeta is taken as it is', 'Gala', { 1: { name: 'Two' } }, { 1: { name: 'Two' } }],
    ['neither keeps the names', '', undefined, { 3: { name: 'Keep' } }],
  ])('loadSceneBanks: %s', (_what, name, meta, expected) => {
    pads().setBankMeta(3, { name: 'Keep' });
    pads().setActiveBank(3);
    const banks = [scenePads(), scenePads()];
    pads().loadSceneBanks(banks, name, meta);
    expect(pads().banks).toHaveLength(2);
    expect(pads().banks[0]).not.toBe(banks[0]);
    expect(pads().banks[0][0]).toBe(banks[0][0]);
    expect(pads().bankMeta).toEqual(expected);
    expect(pads().activeBank).toBe(0);
  });

  it('repairs damaged pads of a scene instead of storing them', () => {
    pads().loadScene(0, [null, { id: 1, label: 5, mode: 'bogus', settings: { volume: 'x' } }] as never, '');
    const [a, b] = pads().banks[0];
    expect(a).toMatchObject({ id: 0, label: 'Pad 01', source: { kind: 'empty' } });
    expect(b).toMatchObject({ id: 1, label: 'Pad 02', mode: 'one_shot', settings: { volume: 0.85 } });
  });
});

describe('bank names', () => {
  it('a cleared name stays as an entry without a name, stored as an empty object', () => {
    pads().setBankMeta(1, { name: 'Two' });
    pads().setBankMeta(1, { name: undefined });
    expect(pads().bankMeta[1].name).toBeUndefined();
    expect(storedPads().bankMeta).toEqual({ 1: {} });
  });
});

describe('the stored value', () => {
  it('drops peaks and absent end offsets, and keeps peaks in memory', () => {
    pads().setPad(0, 0, { source: userSource({ peaks: [1, 2] }) });
    const pad = storedPads().banks[0][0];
    expect(pad.source).toEqual(userSource());
    expect(Object.keys(pad.settings)).not.toContain('endOffset');
    expect(pads().banks[0][0].source).toHaveProperty('peaks');
  });

  it('restores the active bank, never the selection', async () => {
    pads().setActiveBank(2);
    pads().selectPad(7);
    stores = await restart();
    expect([pads().activeBank, pads().selectedPad]).toEqual([2, 0]);
  });

  it('serialises a drag of many changes in one frame once, with the last value', () => {
    const write = vi.spyOn(Storage.prototype, 'setItem');
    for (let i = 1; i <= 5; i++) pads().setPadSettings(0, 0, { startOffset: i / 10 });
    expect(pads().banks[0][0].settings.startOffset).toBe(0.5);
    expect(write).not.toHaveBeenCalled();
    expect(storedPads().banks[0][0].settings.startOffset).toBe(0.5);
    expect(write).toHaveBeenCalledTimes(1);
  });
});

describe('damaged stored values', () => {
  it.each([
    ['a null pad', [[null]], (p: Pad) => expect(p).toMatchObject({ id: 0, label: 'Pad 01' })],
    ['a bank that is not a list', [null], (p: Pad) => expect(p.id).toBe(0)],
    [
      'a pad with bad fields',
      [[{ id: 4, label: 'Keep', color: 7, mode: 'x', source: { kind: 'user' }, settings: { pan: 'L' } }]],
      (p: Pad) => {
        expect(p).toMatchObject({ id: 4, label: 'Keep', color: '#3B82F6', mode: 'one_shot' });
        expect(p.source).toMatchObject({ kind: 'user', dataUrl: '' });
        expect(p.settings.pan).toBe(0);
      },
    ],
  ])('%s is repaired and the other pads kept', async (_what, banks, check) => {
    const good = { ...pads().banks[0][1], label: 'Good' };
    const stored = banks.map((b) => (Array.isArray(b) ? [...b, good] : b));
    stores = await startWith({ 'halvix-pads-v3': envelope({ banks: stored, activeBank: 0 }) });
    check(pads().banks[0][0]);
    if (Array.isArray(banks[0])) expect(pads().banks[0][1]).toEqual(good);
  });

  it.each([
    { name: 'a repeated id', ids: [0, 0, 2], expected: [0, 1, 2] },
    { name: 'a repeated id whose own slot is taken', ids: [1, 2, 1], expected: [1, 2, 0] },
    { name: 'every pad the same id', ids: [5, 5, 5, 5], expected: [5, 1, 2, 3] },
    { name: 'a missing id that falls on a taken slot', ids: [1, 'x', 0], expected: [1, 2, 0] },
  ])('$name: ids made unique within the bank, "Clear Pad" then hits one pad', async ({ ids, expected }) => {
    const bank = ids.map((id, i) => ({ ...pads().banks[0][i], id, label: `P${i}` }));
    stores = await startWith({ 'halvix-pads-v3': envelope({ banks: [bank, bank], activeBank: 0 }) });
    expect(pads().banks[0].map((p) => p.id)).toEqual(expected);
    pads().setPad(0, expected[1], { label: 'Cleared' });
    expect(pads().banks[0].map((p) => p.label)).toEqual(
      expected.map((_, i) => (i === 1 ? 'Cleared' : `P${i}`)),
    );
  });

  it.each([
    [{ activeBank: 99 }, 0],
    [{ activeBank: -1 }, 0],
    [{ activeBank: 1.5 }, 0],
    [{ activeBank: 3, banks: [[]] }, 3],
  ])('an active bank of %j becomes %i', async (state, expected) => {
    stores = await startWith({ 'halvix-pads-v3': envelope(state) });
    expect(pads().activeBank).toBe(expected);
  });

  it('drops bank names that are not records and names that are not texts', async () => {
    stores = await startWith({
      'halvix-pads-v3': envelope({ bankMeta: { 0: null, 1: { name: { x: 1 } }, 2: { name: 'Ok' } } }),
    });
    expect(pads().bankMeta).toEqual({ 1: { name: undefined }, 2: { name: 'Ok' } });
  });
});
