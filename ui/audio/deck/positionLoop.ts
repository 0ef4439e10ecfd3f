// One step of the deck's position loop per animation frame: the vinyl brake and start of the rate, the
// transition trigger and the position report. The loop runs only while playing or braking.
import type { MusicPlayer } from './player';
import { advancePosition, brakeRate, frameStep, spinUpRate } from './vinyl';

export function positionStep(p: MusicPlayer): void {
  p.rafId = undefined;
  if (p.state !== 'playing' && !p.isStopping) return;
  const now = p.clock();
  const dt = frameStep(now, p.lastTickTime);
  p.lastTickTime = now;
  const duration = p.getDuration();

  if (p.isStopping) {
    const source = p.source;
    if (p.vinylStopTime > 0 && source) {
      p.currentRate = brakeRate(p.currentRate, p.playbackRate, p.vinylStopTime, dt);
      if (p.currentRate > 0) {
        source.playbackRate.value = p.currentRate;
        p.pausedAt = advancePosition(p.pausedAt, p.currentRate, dt, duration);
        p.events.onTimeUpdate?.(p.pausedAt);
        p.rafId = p.requestFrame(p.tick);
        return;
      }
      p.currentRate = 0;
    }
    // At a standstill (or with no brake left to run) the braking source goes.
    p.endBrake();
    p.events.onTimeUpdate?.(p.pausedAt);
    return;
  }

  if (p.currentRate < p.playbackRate) {
    p.currentRate = spinUpRate(p.currentRate, p.playbackRate, p.vinylStartTime, dt);
    if (p.currentRate >= p.playbackRate) {
      p.currentRate = p.playbackRate;
      p.startedAt = p.context().currentTime;
    }
    if (p.source) p.source.playbackRate.value = p.currentRate;
    if (p.currentRate < p.playbackRate) {
      p.pausedAt = advancePosition(p.pausedAt, p.currentRate, dt, duration);
    }
  }

  const position = p.getCurrentTime();
  const remaining = duration - position;
  if (
    p.transitionMode !== 'none' &&
    !p.crossfadeStarted &&
    p.repeat !== 'one' &&
    p.queue.length > 0 &&
    remaining > 0 &&
    remaining <= p.transitionDuration
  ) {
    p.crossfadeStarted = true;
    // The next track's start runs a new loop.
    p.advance(false);
    return;
  }
  p.events.onTimeUpdate?.(position);
  p.rafId = p.requestFrame(p.tick);
}
