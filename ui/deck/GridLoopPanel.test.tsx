import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { loopsOf, useCues } from '../store/cues';
import { useLibrary } from '../store/library';
import { useSettings } from '../store/settings';
import { GridLoopPanel } from './GridLoopPanel';
import { fakeDeck, type FakeDeck } from '../testing/deck';
import { renderWithDeck, resetStores } from '../testing/deckTools';

afterEach(cleanup);
beforeEach(() => resetStores());

const loops = () => loopsOf(useCues.getState(), 't1');
const centre = () => screen.getByRole('button', { name: /activate loop/i });
const deckRegions = (deck: FakeDeck) => deck.calls.filter((c) => c[0] === 'setLoopRegion').map((c) => c[1]);

function mount(track: FakeDeck['track'] = { bpm: 120 }, time = 3) {
  const deck = fakeDeck({ track });
  deck.time = time;
  renderWithDeck(deck, <GridLoopPanel />);
  return deck;
}

describe('GridLoopPanel', () => {
  it('makes a 4-bar loop of 8 s at 120 bpm from the snapped position and hands it to the deck', () => {
    const deck = mount({ bpm: 120 }, 3.3);
    expect(deck.calls).toEqual([['clearLoop']]);
    fireEvent.click(centre());
    expect(loops()).toEqual([
      expect.objectContaining({ start: 3.5, end: 11.5, name: 'Auto 4 Bars', color: '#38bdf8' }),
    ]);
    expect(deckRegions(deck)[0]).toEqual({
      id: 'auto-loop-t1',
      start: 3.5,
      end: 11.5,
      name: 'Auto 4 Bars',
      color: '#38bdf8',
    });
    expect(deckRegions(deck)[1]).toMatchObject({ id: loops()[0].id, start: 3.5 });
    expect(centre().getAttribute('aria-label')).toBe('Deactivate loop');
    expect(centre().textContent).toBe('4');
    fireEvent.click(centre());
    expect(loops()).toEqual([]);
    expect(deck.calls.filter((c) => c[0] === 'clearLoop')).toHaveLength(3);
    expect(centre().getAttribute('aria-label')).toBe('Activate loop');
  });

  it('steps the length down to 1/32 and no further, and a 1/32 loop lasts 0.0625 s', () => {
    mount();
    for (let i = 0; i < 12; i++) fireEvent.click(screen.getByRole('button', { name: 'Shorter loop' }));
    expect(centre().textContent).toBe('1/32');
    fireEvent.click(centre());
    expect(loops()[0]).toMatchObject({ start: 3, end: 3.0625, name: 'Auto 0.03125 Bars' });
    expect(centre().textContent).toBe('1/32');
  });

  it('remakes an active loop longer from the same start, holding at 64', () => {
    const deck = mount({ bpm: 120 }, 20);
    fireEvent.click(centre());
    const first = loops()[0];
    fireEvent.click(screen.getByRole('button', { name: 'Longer loop' }));
    expect(loops()).toEqual([expect.objectContaining({ start: 20, end: 36, name: 'Auto 8 Bars' })]);
    expect(deckRegions(deck).at(-2)).toMatchObject({ id: first.id, start: 20, end: 36 });
    for (let i = 0; i < 6; i++) fireEvent.click(screen.getByRole('button', { name: 'Longer loop' }));
    expect(loops()[0].name).toBe('Auto 64 Bars');
    expect(centre().textContent).toBe('64');
  });

  it.each([
    ['no tempo', {}],
    ['a tempo that is text', { bpm: '120' }],
    ['no track', null],
  ])('makes no loop with %s', (_, track) => {
    mount(track as FakeDeck['track']);
    fireEvent.click(centre());
    expect(loops()).toEqual([]);
    expect(centre().getAttribute('aria-label')).toBe('Activate loop');
  });

  it('hands a stored auto loop to the deck at mount and follows a change of current track', () => {
    useCues.getState().addLoop('t1', { start: 2, end: 10, name: 'Auto x Bars', color: '#38bdf8' });
    useCues.getState().addLoop('t2', { start: 5, end: 7, name: 'Auto 0 Bars', color: '#38bdf8' });
    const deck = mount();
    expect(deck.calls).toEqual([['setLoopRegion', expect.objectContaining({ start: 2, end: 10 })]]);
    expect(centre().textContent).toBe('4');
    fireEvent.click(screen.getByRole('button', { name: 'Shorter loop' }));
    expect(loops()[0]).toMatchObject({ start: 2, end: 6, name: 'Auto 2 Bars' });
    deck.calls = [];
    act(() => useCues.getState().setCurrentTrackId('t2'));
    expect(deck.calls).toEqual([['setLoopRegion', expect.objectContaining({ start: 5, end: 7 })]]);
    act(() => useCues.getState().setCurrentTrackId('t3'));
    expect(deck.calls.at(-1)).toEqual(['clearLoop']);
  });

  it('sets the first beat at the playhead on the library track and the deck track; Q switches snapping', () => {
    useLibrary.setState({ tracks: [{ id: 't1', title: 'a', url: '/a', bpm: 120 } as never] });
    const track = { bpm: 120, gridOffset: 0 };
    mount(track, 1.234);
    fireEvent.click(screen.getByText('SET 1.1'));
    expect(track.gridOffset).toBe(1.234);
    expect(useLibrary.getState().tracks[0].gridOffset).toBe(1.234);
    const q = screen.getByText('Q');
    expect(q.getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(q);
    expect(useSettings.getState().quantizeEnabled).toBe(false);
    expect(q.getAttribute('aria-pressed')).toBe('false');
  });
});
