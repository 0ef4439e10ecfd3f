import { beforeEach, describe, expect, it } from 'vitest';
import { envelope, restart, startWith, stored } from '../testing/stores';

const KEY = 'halvix-cues-v2';
const cue = (time: number, name = `at ${time}`) => ({ time, name, color: '#3B82F6' });
const loop = (start: number, end: number) => ({ start, end, name: 'Auto 4 Bars', color: '#38bdf8' });

beforeEach(() => window.localStorage.clear());

describe('cues store actions', () => {
  it('adds cues and loops in order under new ids, an id given being replaced', async () => {
    const { useCues } = await startWith();
    const s = useCues.getState();
    s.addCue('t', cue(1));
    s.addCue('t', { ...cue(2), id: 'mine' });
    s.addLoop('t', loop(0, 8));
    s.addLoop('t', { ...loop(8, 16), id: 'mine' });
    const { cuesByTrack, loopsByTrack } = useCues.getState();
    expect(cuesByTrack.t.map((c) => [c.time, c.name, c.color])).toEqual([
      [1, 'at 1', '#3B82F6'],
      [2, 'at 2', '#3B82F6'],
    ]);
    expect(loopsByTrack.t.map((l) => [l.start, l.end])).toEqual([
      [0, 8],
      [8, 16],
    ]);
    const ids = [...cuesByTrack.t, ...loopsByTrack.t].map((r) => r.id);
    expect(ids).not.toContain('mine');
    expect(new Set(ids).size).toBe(4);
  });

  it.each([
    ['removeCue', 'cuesByTrack'],
    ['removeLoop', 'loopsByTrack'],
  ] as const)('%s takes out only the entry with that id, other tracks untouched', async (action, table) => {
    const { useCues } = await startWith();
    const s = useCues.getState();
    for (const t of ['a', 'b']) {
      s.addCue(t, cue(1));
      s.addCue(t, cue(2));
      s.addLoop(t, loop(0, 4));
      s.addLoop(t, loop(4, 8));
    }
    const first = useCues.getState()[table].a[0].id;
    useCues.getState()[action]('a', first);
    useCues.getState()[action]('a', 'no-such-id');
    const after = useCues.getState()[table];
    expect(after.a).toHaveLength(1);
    expect(after.a[0].id).not.toBe(first);
    expect(after.b).toHaveLength(2);
  });

  it('removing a cue of a track without a list leaves it an empty one; a loop leaves the table as it was', async () => {
    const { useCues } = await startWith();
    useCues.getState().removeCue('x', 'c');
    useCues.getState().removeLoop('x', 'l');
    expect(useCues.getState().cuesByTrack).toEqual({ x: [] });
    expect(useCues.getState().loopsByTrack).toEqual({});
  });

  it('keeps the three members across a restart, and a stored entry that is not a list counts as empty', async () => {
    const { useCues } = await startWith({
      [KEY]: envelope({ currentTrackId: null, cuesByTrack: { t: 'broken' }, loopsByTrack: {} }),
    });
    useCues.getState().setCurrentTrackId('t');
    useCues.getState().addCue('t', cue(3));
    expect(Object.keys((stored(KEY) as { state: object }).state).sort()).toEqual([
      'cuesByTrack',
      'currentTrackId',
      'loopsByTrack',
    ]);
    const again = (await restart()).useCues.getState();
    expect(again.currentTrackId).toBe('t');
    expect(again.cuesByTrack.t.map((c) => c.time)).toEqual([3]);
  });
});
