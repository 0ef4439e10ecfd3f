import { describe, expect, it } from 'vitest';
import { gridLines, type GridWindow } from './beatGrid';

const at = (time: number, offset: unknown, extra: Partial<GridWindow> = {}) =>
  gridLines({ time, zoom: 7, width: 700, bpm: 120, offset, ...extra });
const inWindow = (time: number) => (l: { t: number }) => l.t >= time - 3.5 && l.t <= time + 3.5;
const round = (v: number) => Math.round(v * 1000) / 1000;

describe('gridLines', () => {
  it('120 bpm, offset 0.25, deck at 10 s: bars 5, 6, 7 at 8.25, 10.25, 12.25 and beats every 0.5 s', () => {
    const lines = at(10, 0.25).filter(inWindow(10));
    expect(lines.filter((l) => l.bar).map((l) => [round(l.t), l.number, round(l.x)])).toEqual([
      [8.25, 5, 175],
      [10.25, 6, 375],
      [12.25, 7, 575],
    ]);
    expect(lines.map((l) => round(l.t))).toEqual(Array.from({ length: 14 }, (_, i) => 6.75 + i * 0.5));
  });

  it('before a later origin: nothing below 0 s, and bars numbered 0, −1 …', () => {
    const early = at(1, 1.25).filter((l) => l.t < 1.25);
    expect(early.map((l) => [round(l.t), l.bar])).toEqual([
      [0.25, false],
      [0.75, false],
    ]);
    const bar = at(1, 2.25).find((l) => round(l.t) === 0.25);
    expect(bar).toMatchObject({ bar: true, number: 0 });
  });

  it.each([
    ['no tempo', { bpm: undefined }],
    ['tempo 0', { bpm: 0 }],
    ['a text tempo', { bpm: '120' }],
    ['a NaN tempo', { bpm: NaN }],
    ['beats under 2 px apart', { bpm: 1e9 }],
  ])('%s draws no grid', (_, extra) => {
    expect(at(10, 0, extra)).toEqual([]);
  });

  it('an origin that is not a finite number counts as 0', () => {
    expect(at(10, 'x')).toEqual(at(10, 0));
    expect(at(10, Infinity)).toEqual(at(10, 0));
  });

  it('stays bounded: one line per beat in the window, whatever the tempo', () => {
    expect(at(100, 0, { bpm: 1714 }).length).toBeLessThanOrEqual(7 / (60 / 1714) + 3);
  });
});
