// The deck tools of the transport panel's control strip: the hot cues, the grid and loop controls and the
// effect unit, each its own wrapping group, in that order. None is built yet.
export function DeckTools() {
  return null;
}
