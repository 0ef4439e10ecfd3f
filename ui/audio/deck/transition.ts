// The moves from the sounding track into the one just loaded, at an audio-clock time: a transition fades
// the outgoing track out under the new one ("fade", "crossfade"), a handover in "none" lets it play out to
// its last sample and starts the new one on the next. The outgoing source's stop is scheduled on the audio
// clock; a page timer only tidies up once it has gone.
import { fadeInGain, fadeOutGain } from './gainMoves';
import { disconnect, silence } from './nodes';
import type { PlayerParts } from './playerParts';

/** What this helper touches of the player. */
export type TransitionDeck = Pick<
  PlayerParts,
  | 'context'
  | 'curve'
  | 'later'
  | 'oldGain'
  | 'oldSource'
  | 'outgoingFrom'
  | 'outgoingPlaysOut'
  | 'pausedAt'
  | 'source'
  | 'sourceGain'
  | 'startAt'
  | 'state'
  | 'transitionDuration'
  | 'volume'
  | 'wrapGain'
>;

const OLD_SOURCE_GRACE = 0.05;
// Past its planned end an outgoing track that started a little late still has this long to play out.
const PLAY_OUT = 0.5;

/** Keeps the sounding pair as the outgoing one, its end handler dropped, until `until` on the audio clock. */
function retire(p: TransitionDeck, from: number, until: number, stopIt: boolean): void {
  const source = p.source!;
  const gain = p.sourceGain!;
  source.onended = null;
  silence(p.oldSource);
  disconnect(p.oldGain);
  p.oldSource = source;
  p.oldGain = gain;
  p.outgoingPlaysOut = !stopIt;
  p.outgoingFrom = from;
  if (stopIt) {
    try {
      source.stop(until);
    } catch {
      // Stopped already.
    }
  }
  const now = p.context().currentTime;
  p.later(
    () => {
      if (stopIt) silence(source);
      disconnect(gain);
      if (p.oldSource === source) {
        p.oldSource = undefined;
        p.oldGain = undefined;
      }
    },
    Math.max(0, until - now) * 1000,
  );
  p.source = undefined;
  p.sourceGain = undefined;
  p.wrapGain = undefined;
  p.curve = null;
  p.state = 'stopped';
  p.pausedAt = 0;
}

/** Fades the sounding track out from `at` over the transition and starts the loaded one under it there. */
export function crossInto(p: TransitionDeck, at: number): void {
  const seconds = p.transitionDuration;
  fadeOutGain(p.sourceGain!.gain, at, seconds, p.volume);
  retire(p, at, at + seconds + OLD_SOURCE_GRACE, true);
  p.startAt(at, false);
  fadeInGain(p.sourceGain!.gain, at, seconds, p.volume);
}

/** Lets the sounding track play out and starts the loaded one at `at`, the sample after its last. */
export function cutInto(p: TransitionDeck, at: number): void {
  retire(p, at, at + PLAY_OUT, false);
  p.startAt(at, false);
}
