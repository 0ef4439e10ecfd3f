import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { cuesOf, useCues } from '../store/cues';
import { useSettings } from '../store/settings';
import { useShortcuts } from '../store/shortcuts';
import { HotcuesPanel } from './HotcuesPanel';
import { fakeDeck } from '../testing/deck';
import { renderWithDeck, resetStores } from '../testing/deckTools';

afterEach(cleanup);
beforeEach(() => resetStores());

const slot = (n: number) => document.querySelector(`[data-slot="${n}"]`) as HTMLButtonElement;
const cues = () => cuesOf(useCues.getState(), 't1');
const keyOf = (cueId: string) =>
  useShortcuts.getState().bindings.find((b) => b.action === `cue_${cueId}`)?.key;
const addCue = (time: number, name: string, color: string) =>
  useCues.getState().addCue('t1', { time, name, color });

describe('HotcuesPanel', () => {
  it('sets a cue from an empty third slot into the second, bound to 3, taking the key from its holder', () => {
    addCue(1, 'Intro', '#3B82F6');
    useShortcuts.getState().setBinding('pad_2', '3', 'Pad 3');
    const deck = fakeDeck({ track: { bpm: 120, gridOffset: 0.1 } });
    deck.time = 10.34;
    renderWithDeck(deck, <HotcuesPanel />);
    fireEvent.click(slot(3));
    const made = cues()[1];
    expect(made).toMatchObject({ name: 'Cue 3', color: '#22C55E', time: 10.1 });
    expect(keyOf(made.id)).toBe('3');
    expect(useShortcuts.getState().bindings.find((b) => b.action === 'pad_2')?.key).toBe('');
    expect(slot(2).textContent).toBe('3');
    expect(slot(2).getAttribute('aria-label')).toBe(
      'Jump to Cue 3 · Key "2" · Shift+Click to reassign · Right-click to remove',
    );
    expect(slot(3).textContent).toBe('+');
    expect(slot(3).getAttribute('aria-label')).toBe('Set Cue 3 (auto-binds to key "3")');
  });

  it('sets at the unsnapped position with quantise off, and jumps from a filled slot', () => {
    useSettings.getState().set('quantizeEnabled', false);
    const deck = fakeDeck({ track: { bpm: 120 } });
    deck.time = 10.34;
    renderWithDeck(deck, <HotcuesPanel />);
    fireEvent.click(slot(1));
    expect(cues()[0].time).toBe(10.34);
    fireEvent.click(slot(1));
    expect(deck.calls).toEqual([['seek', 10.34]]);
    fireEvent.click(slot(1), { altKey: true });
    expect(cues()).toEqual([]);
  });

  it('removing the first of three by right-click moves the others left with their names, colours and keys', () => {
    const deck = fakeDeck({ track: {} });
    renderWithDeck(deck, <HotcuesPanel />);
    for (const n of [1, 2, 3]) fireEvent.click(slot(n));
    const [first, second, third] = cues();
    const menu = fireEvent.contextMenu(slot(1));
    expect(menu).toBe(false);
    expect(cues()).toEqual([second, third]);
    expect([slot(1).textContent, slot(2).textContent, slot(3).textContent]).toEqual(['2', '3', '+']);
    const bar = (n: number) => (slot(n).querySelector('span') as HTMLElement).style.backgroundColor;
    expect([bar(1), bar(2)]).toEqual(['rgb(34, 211, 238)', 'rgb(34, 197, 94)']);
    expect(slot(1).getAttribute('aria-label')).toMatch(/^Jump to Cue 2 /);
    // The removed cue's binding stays, finding no cue.
    expect(keyOf(first.id)).toBe('1');
  });

  it('learns a key with Shift-click, swallowing it, Escape included', () => {
    const deck = fakeDeck({ track: {} });
    renderWithDeck(deck, <HotcuesPanel />);
    fireEvent.click(slot(1));
    fireEvent.click(slot(1), { shiftKey: true });
    expect(slot(1).textContent).toBe('KEY');
    expect(slot(1).getAttribute('aria-label')).toBe('Press any key to assign...');
    let heard = false;
    const listener = () => (heard = true);
    window.addEventListener('keydown', listener);
    const pressed = fireEvent.keyDown(window, { key: 'Escape' });
    window.removeEventListener('keydown', listener);
    expect([pressed, heard]).toEqual([false, false]);
    expect(keyOf(cues()[0].id)).toBe('Escape');
    expect(useShortcuts.getState().bindings.find((b) => b.action === 'stop')?.key).toBe('');
    expect(slot(1).textContent).toBe('ESCAPE');
    expect(slot(1).getAttribute('aria-label')).toContain('Key "1"');
    act(() => void fireEvent.keyDown(window, { key: ' ' }));
    expect(keyOf(cues()[0].id)).toBe('Escape');
  });

  it('does nothing without a current track', () => {
    resetStores(null);
    const deck = fakeDeck({ track: { bpm: 120 } });
    renderWithDeck(deck, <HotcuesPanel />);
    fireEvent.click(slot(1));
    fireEvent.click(slot(1), { altKey: true });
    expect(useCues.getState().cuesByTrack).toEqual({});
    expect(deck.calls).toEqual([]);
    expect(screen.getAllByText('+')).toHaveLength(8);
  });
});
