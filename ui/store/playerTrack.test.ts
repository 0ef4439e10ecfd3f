import { describe, expect, it, vi } from 'vitest';
import type { PlayerTrack } from '../audio/musicPlayer';
import { loadFromQueue, type HandlerInputs } from '../deck/transportHandlers';
import type { TransportPorts } from '../deck/transportPorts';
import { playFromPlaylist, playFromQueue, type PlayDeps } from '../queue/playback';
import type { LibraryTrack } from './library';
import { toPlayerTrack } from './playerTrack';

const stored = (extra: Partial<LibraryTrack> = {}): LibraryTrack => ({
  id: 'g',
  title: 'Gridded',
  artist: 'A',
  album: 'B',
  durationSec: 200,
  bpm: 124,
  url: '/m/g.wav',
  source: 'imported',
  addedAt: 0,
  gridOffset: 1.25,
  ...extra,
});

/** Each road that hands the deck a library track, run with a deck that records its load. */
const roads: [string, (track: LibraryTrack, load: (t: PlayerTrack) => void) => Promise<void> | void][] = [
  [
    'a queue row',
    (track, load) => {
      const deps: PlayDeps = {
        byId: new Map([[track.id, track]]),
        setQueue: () => {},
        select: () => {},
        deck: { load: async (t) => load(t), getTrack: () => null },
      };
      playFromQueue([track.id], 0, deps);
    },
  ],
  [
    'a playlist row',
    (track, load) =>
      playFromPlaylist([{ id: 'i', trackId: track.id, addedAt: 0 }], track.id, {
        byId: new Map([[track.id, track]]),
        setQueue: () => {},
        select: () => {},
        deck: { load: async (t) => load(t), getTrack: () => null },
      }),
  ],
  [
    "the panel's advance (next, previous, the end, a transition)",
    (track, load) =>
      loadFromQueue(track.id, true, {
        ports: { deck: { load: async (t: PlayerTrack) => load(t) } } as unknown as TransportPorts,
        panel: { trackLoading: () => {} },
        tracks: [track],
      } as unknown as HandlerInputs),
  ],
];

describe('the record a library track gives the deck', () => {
  it.each(roads)('keeps the stored grid offset through %s', async (_, road) => {
    const load = vi.fn();
    await road(stored(), load);
    expect(load).toHaveBeenCalledTimes(1);
    expect(load.mock.calls[0][0]).toMatchObject({ id: 'g', bpm: 124, gridOffset: 1.25 });
  });

  it.each([
    ['none stored', undefined],
    ['a stored value that is not a number', 'x'],
    ['a stored value that is not finite', Number.NaN],
  ])('has no grid offset for %s', (_, gridOffset) => {
    const record = toPlayerTrack(stored({ gridOffset: gridOffset as number }));
    expect('gridOffset' in record).toBe(false);
  });
});
