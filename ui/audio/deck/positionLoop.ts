// The deck's position display: once per animation frame while playing or braking it reports where the
// rate curve has got to. Only the display hangs on frames; a hidden window that draws none loses nothing.
import type { PlayerParts } from './playerParts';

/** What this helper touches of the player. */
export type PositionDeck = Pick<
  PlayerParts,
  'events' | 'getCurrentTime' | 'isStopping' | 'rafId' | 'requestFrame' | 'state' | 'tick'
>;

export function positionStep(p: PositionDeck): void {
  p.rafId = undefined;
  if (p.state !== 'playing' && !p.isStopping) return;
  p.events.onTimeUpdate?.(p.getCurrentTime());
  p.rafId = p.requestFrame(p.tick);
}
