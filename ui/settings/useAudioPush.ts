// While the settings view is mounted, the engine and the deck follow the stored ducking values and vinyl
// times: at mount and after every change.
import { useEffect } from 'react';
import { useDeckPort, useMixer } from '../hooks/useAudio';
import { useSettings } from '../store/settings';
import { pushDuckingAndVinyl } from './audioPush';

export function useAudioPush(): void {
  const engine = useMixer();
  const deck = useDeckPort();
  const duckAmount = useSettings((s) => s.duckAmount);
  const duckAttack = useSettings((s) => s.duckAttack);
  const duckRelease = useSettings((s) => s.duckRelease);
  const vinylStartTime = useSettings((s) => s.vinylStartTime);
  const vinylStopTime = useSettings((s) => s.vinylStopTime);
  useEffect(() => {
    pushDuckingAndVinyl({ duckAmount, duckAttack, duckRelease, vinylStartTime, vinylStopTime }, engine, deck);
  }, [duckAmount, duckAttack, duckRelease, vinylStartTime, vinylStopTime, engine, deck]);
}
