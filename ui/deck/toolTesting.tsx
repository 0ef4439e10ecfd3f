// A deck for the tool panels' tests: a position set by hand, a track record, and a log of what it was asked.
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { useCues } from '../store/cues';
import { DEFAULT_SETTINGS, useSettings } from '../store/settings';
import { DEFAULT_SHORTCUTS, useShortcuts } from '../store/shortcuts';
import { ToolDeckContext, type ToolDeck, type ToolTrack } from './toolPorts';

export interface FakeToolDeck extends ToolDeck {
  time: number;
  track: ToolTrack | null;
  calls: unknown[][];
}

export function fakeToolDeck(track: ToolTrack | null = { bpm: 120 }): FakeToolDeck {
  const deck: FakeToolDeck = {
    time: 0,
    track,
    calls: [],
    getTrack: () => deck.track,
    getCurrentTime: () => deck.time,
    seek: (t) => void deck.calls.push(['seek', t]),
    setLoopRegion: (r) => void deck.calls.push(['setLoopRegion', r]),
    clearLoop: () => void deck.calls.push(['clearLoop']),
    setEffectEnabled: (on) => void deck.calls.push(['setEffectEnabled', on]),
    setEffectType: (t) => void deck.calls.push(['setEffectType', t]),
    setEffectDepth: (d) => void deck.calls.push(['setEffectDepth', d]),
    setEffectBeat: (b) => void deck.calls.push(['setEffectBeat', b]),
  };
  return deck;
}

/** Stores back at their starting state, with `trackId` as the current track. */
export function resetStores(trackId: string | null = 't1') {
  window.localStorage.clear();
  useCues.setState({ currentTrackId: trackId, cuesByTrack: {}, loopsByTrack: {} });
  useShortcuts.setState({ bindings: [...DEFAULT_SHORTCUTS] });
  useSettings.setState({ ...DEFAULT_SETTINGS });
}

export function renderWithDeck(deck: ToolDeck, ui: ReactNode) {
  return render(<ToolDeckContext.Provider value={deck}>{ui}</ToolDeckContext.Provider>);
}
