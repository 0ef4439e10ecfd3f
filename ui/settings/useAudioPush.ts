// While the settings view is mounted, the engine and the deck follow the stored ducking values and vinyl
// times: at mount and after every change.
import { useEffect } from 'react';
import { AudioEngine } from '../audio/engine';
import { musicPlayer } from '../audio/musicPlayer';
import { useSettings } from '../store/settings';
import { pushDuckingAndVinyl, type DuckingTarget, type VinylTarget } from './audioPush';

export function useAudioPush(engine: DuckingTarget = AudioEngine, deck: VinylTarget = musicPlayer): void {
  const duckAmount = useSettings((s) => s.duckAmount);
  const duckAttack = useSettings((s) => s.duckAttack);
  const duckRelease = useSettings((s) => s.duckRelease);
  const vinylStartTime = useSettings((s) => s.vinylStartTime);
  const vinylStopTime = useSettings((s) => s.vinylStopTime);
  useEffect(() => {
    pushDuckingAndVinyl({ duckAmount, duckAttack, duckRelease, vinylStartTime, vinylStopTime }, engine, deck);
  }, [duckAmount, duckAttack, duckRelease, vinylStartTime, vinylStopTime, engine, deck]);
}
