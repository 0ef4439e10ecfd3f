// The deck's drawings for its track, as the transport panel lays them out: cover, overview, zoomed window
// and the master meter. It follows the player's events for the track on the deck and its play state.
import { useEffect, useState } from 'react';
import { GeneratedCover } from './GeneratedCover';
import { followPlayer, playerNow } from './liveDeck';
import { MasterLevelMeter } from './MasterLevelMeter';
import { OverviewWaveform } from './OverviewWaveform';
import { ZoomedWaveform } from './ZoomedWaveform';

export function DeckDisplay() {
  const [deck, setDeck] = useState(playerNow);

  useEffect(
    () =>
      followPlayer({
        onStateChange: (state) => setDeck((d) => ({ ...d, playing: state === 'playing' })),
        onTrackChange: (track) => setDeck((d) => ({ ...d, track })),
      }),
    [],
  );

  const trackId = deck.track?.id ?? null;
  return (
    <div className="flex h-[200px] items-stretch gap-3 px-3 py-2" data-placeholder="TransportPanel">
      <div className="flex flex-col justify-start pt-1">
        <GeneratedCover track={deck.track} playing={deck.playing} size={64} />
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <OverviewWaveform
          trackId={trackId}
          height={56}
          className="w-full opacity-80 transition-opacity hover:opacity-100"
        />
        <ZoomedWaveform trackId={trackId} height={120} zoomDuration={7} className="w-full" />
      </div>
      <MasterLevelMeter />
    </div>
  );
}
