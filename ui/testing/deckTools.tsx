// For the deck tool panels' tests: the stores back at their start, and a panel rendered over a fake deck.
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { useCues } from '../store/cues';
import { DEFAULT_SETTINGS, useSettings } from '../store/settings';
import { DEFAULT_SHORTCUTS, useShortcuts } from '../store/shortcuts';
import { audioWrapper } from './audio';
import type { FakeDeck } from './deck';

/** Stores back at their starting state, with `trackId` as the current track. */
export function resetStores(trackId: string | null = 't1') {
  window.localStorage.clear();
  useCues.setState({ currentTrackId: trackId, cuesByTrack: {}, loopsByTrack: {} });
  useShortcuts.setState({ bindings: [...DEFAULT_SHORTCUTS] });
  useSettings.setState({ ...DEFAULT_SETTINGS });
}

export const renderWithDeck = (deck: FakeDeck, ui: ReactNode) =>
  render(ui, { wrapper: audioWrapper({ deck }) });
