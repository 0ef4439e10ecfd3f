// The deck tools of the transport panel's control strip, each its own wrapping group, in this order.
import { EffectUnitPanel } from './EffectUnitPanel';
import { GridLoopPanel } from './GridLoopPanel';
import { HotcuesPanel } from './HotcuesPanel';

export function DeckTools() {
  return (
    <>
      <HotcuesPanel />
      <GridLoopPanel />
      <EffectUnitPanel />
    </>
  );
}
