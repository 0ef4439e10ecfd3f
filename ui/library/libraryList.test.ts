import { describe, expect, it } from 'vitest';
import type { LibraryTrack } from '../store/library';
import {
  EMPTY_SELECTION,
  TRACK_IDS_TYPE,
  albumOptions,
  buildSearchIndex,
  clickSelection,
  formatTrackDuration,
  visibleTracks,
  writeDragPayload,
  type Selection,
} from './libraryList';

const track = (id: string, album = 'Studio', title = id, artist = 'X'): LibraryTrack => ({
  id,
  title,
  artist,
  album,
  url: '',
  source: 'user',
  addedAt: 0,
});

describe('formatTrackDuration', () => {
  it.each([
    [0, '—'],
    [undefined, '—'],
    [NaN, '—'],
    [-3, '—'],
    ['12', '—'],
    [187.9, '3:07'],
    [59.99, '0:59'],
    [4503, '75:03'],
  ])('%s gives %s', (seconds, shown) => expect(formatTrackDuration(seconds)).toBe(shown));
});

describe('visible list', () => {
  const tracks = [
    track('a', 'Live', 'Opening'),
    track('b', 'Studio', 'Ballad', 'Mara'),
    track('c', 'Live', 'Closing'),
    track('d', 'All'),
    { ...track('e', ''), title: 9 as unknown as string },
  ];
  const index = buildSearchIndex(tracks);
  const ids = (album: string, search: string) => visibleTracks(index, album, search).map((t) => t.id);

  it('offers All and each album once, in first-seen order', () => {
    expect(albumOptions(index)).toEqual(['All', 'Live', 'Studio']);
  });

  it.each([
    ['All', '', ['a', 'b', 'c', 'd', 'e']],
    ['Live', '', ['a', 'c']],
    ['All', 'MARA', ['b']],
    ['All', 'live', ['a', 'c']],
    ['Live', 'clos', ['c']],
    ['Studio', 'opening', []],
  ])('album %s, search %j', (album, search, expected) => expect(ids(album, search)).toEqual(expected));
});

describe('selection', () => {
  const visible = ['A', 'B', 'C', 'D', 'E'];
  const plain = { toggle: false, range: false };
  const shift = { toggle: false, range: true };
  const ctrl = { toggle: true, range: false };
  const run = (clicks: [string, typeof plain][], start: Selection = EMPTY_SELECTION) =>
    clicks.reduce((s, [id, keys]) => clickSelection(s, id, keys, visible).selection, start);

  it.each([
    [
      'click B, Shift-D',
      [
        ['B', plain],
        ['D', shift],
      ],
      ['B', 'C', 'D'],
    ],
    [
      'then Ctrl-C',
      [
        ['B', plain],
        ['D', shift],
        ['C', ctrl],
      ],
      ['B', 'D'],
    ],
    [
      'then a plain E',
      [
        ['B', plain],
        ['D', shift],
        ['C', ctrl],
        ['E', plain],
      ],
      ['E'],
    ],
    ['Shift with no anchor', [['C', shift]], ['C']],
    [
      'Shift upwards keeps what is selected first',
      [
        ['D', plain],
        ['B', shift],
      ],
      ['D', 'B', 'C'],
    ],
    [
      'Ctrl adds to the end',
      [
        ['E', plain],
        ['A', ctrl],
      ],
      ['E', 'A'],
    ],
  ] as [string, [string, typeof plain][], string[]][])('%s', (_name, clicks, expected) => {
    expect(run(clicks).ids).toEqual(expected);
  });

  it('only a plain click selects in the store', () => {
    expect(clickSelection(EMPTY_SELECTION, 'A', plain, visible).single).toBe(true);
    expect(clickSelection(EMPTY_SELECTION, 'A', ctrl, visible).single).toBe(false);
  });

  it('a Shift range from an anchor that is hidden adds nothing but moves the anchor', () => {
    const s = clickSelection({ ids: ['Z'], anchor: 'Z' }, 'B', shift, visible).selection;
    expect(s).toEqual({ ids: ['Z'], anchor: 'B' });
  });
});

describe('drag payload', () => {
  const dragged = (selection: string[], id: string) => {
    const store = new Map<string, string>();
    const data = { setData: (k: string, v: string) => store.set(k, v), effectAllowed: 'all' };
    writeDragPayload(data as unknown as DataTransfer, selection, id);
    return { ids: JSON.parse(store.get(TRACK_IDS_TYPE)!), effect: data.effectAllowed };
  };

  it.each([
    ['a selected track carries the selection in its order', ['C', 'A', 'B'], 'A', ['C', 'A', 'B']],
    ['an unselected track carries itself', ['C', 'A', 'B'], 'D', ['D']],
  ])('%s', (_name, selection, id, expected) => {
    expect(dragged(selection, id)).toEqual({ ids: expected, effect: 'copy' });
  });
});
