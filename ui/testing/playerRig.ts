// A music player on test doubles: a fake context whose clock moves with hand-stepped 16 ms frames, page
// timers run by the same steps, a mocked preload and tempo guess, and a log of every event.
import { vi } from 'vitest';
import { MusicPlayer, type MusicPlayerOptions, type PlayerEvents } from '../audio/deck/player';
import type { PlayerTrack } from '../audio/deck/track';
import { FakeContext, fakeTrackBuffer, type FakeGain, type FakeSource } from './testAudio';

export const FRAME_MS = 16;

export function track(id: string, extra: Partial<PlayerTrack> = {}): PlayerTrack {
  return {
    id,
    title: id,
    artist: '',
    album: '',
    durationSec: 0,
    category: 'user',
    bpm: 0,
    key: '',
    url: `/music/${id}.wav`,
    source: 'user',
    ...extra,
  };
}

export function playerRig({
  seconds = {} as Record<string, number>,
  random = (): number => 0.5,
  reasons = {} as Record<string, string>,
  road = undefined as MusicPlayerOptions['road'],
} = {}) {
  const ctx = new FakeContext();
  let now = 1000;
  const frames = new Map<number, FrameRequestCallback>();
  let nextFrame = 1;
  const timers: { at: number; run: () => void }[] = [];
  const bus = ctx.createGain();
  const mixer = { stopAllSfx: vi.fn(), getMusicGainNode: () => bus as unknown as AudioNode };
  const decodes = new Map<string, { resolve: (b: AudioBuffer | null) => void }>();
  let manualDecode = false;
  const preload = vi.fn((url: string) => {
    const id = url.replace(/^\/music\/|\.wav$/g, '');
    if (manualDecode) return new Promise<AudioBuffer | null>((resolve) => decodes.set(id, { resolve }));
    return Promise.resolve(id in seconds ? fakeTrackBuffer(seconds[id]) : null);
  });
  const guess = vi.fn(async (_buffer: AudioBuffer) => ({ bpm: 0 }));
  const player = new MusicPlayer({
    context: () => ctx.asContext(),
    clock: () => now,
    requestFrame: (cb) => {
      frames.set(nextFrame, cb);
      return nextFrame++;
    },
    cancelFrame: (id) => void frames.delete(id),
    later: (run, ms) => void timers.push({ at: now + ms, run }),
    preload,
    road,
    failure: (url) => reasons[url.replace(/^\/music\/|\.wav$/g, '')],
    guess,
    mixer,
    random,
  });
  const log: unknown[][] = [];
  const handlers: PlayerEvents = {
    onStateChange: (s) => log.push(['state', s]),
    onTimeUpdate: (t) => log.push(['time', t]),
    onTrackChange: (t) => log.push(['track', t.id]),
    onQueueAdvance: (id, index, manual) => log.push(['advance', id, index, manual]),
    onTrackEnd: () => log.push(['end']),
    onError: (m) => log.push(['error', m]),
  };
  player.setEventHandlers(handlers);

  /** Moves both clocks on by one 16 ms step and runs the page timers due; frames only when drawn. */
  function tick(drawn: boolean) {
    now += FRAME_MS;
    ctx.currentTime += FRAME_MS / 1000;
    for (const t of timers.filter((t) => t.at <= now)) {
      timers.splice(timers.indexOf(t), 1);
      t.run();
    }
    if (!drawn) return;
    const due = [...frames];
    frames.clear();
    for (const [, cb] of due) cb(now);
  }

  /** Runs `n` frames of 16 ms, moving the audio clock and the page timers along. */
  function step(n = 1) {
    for (let i = 0; i < n; i++) tick(true);
  }

  /** A hidden window: `ms` of both clocks and the page timers in 16 ms steps, no frame drawn. */
  function hidden(ms: number) {
    for (let i = 0; i < Math.round(ms / FRAME_MS); i++) tick(false);
  }

  /** The queue receiver of the transport panel: every advance loads its item with autoplay. */
  function loadOnAdvance() {
    player.setEventHandlers({
      ...handlers,
      onQueueAdvance: (id, index, manual) => {
        log.push(['advance', id, index, manual]);
        void player.load(track(id), true);
      },
    });
  }

  /** Moves both clocks on by `ms` without running a frame. */
  function idle(ms: number) {
    now += ms;
    ctx.currentTime += ms / 1000;
  }

  return {
    ctx,
    player,
    idle,
    log,
    mixer,
    preload,
    guess,
    step,
    hidden,
    loadOnAdvance,
    frames,
    timers,
    bus,
    /** Decodings wait for `finish` from now on. */
    holdDecodes: () => void (manualDecode = true),
    finish: async (id: string, secs: number | null) => {
      decodes.get(id)!.resolve(secs === null ? null : fakeTrackBuffer(secs));
      await flush();
    },
    source: () => player.source as unknown as FakeSource,
    gain: () => player.sourceGain as unknown as FakeGain,
    events: (kind: string) => log.filter((e) => e[0] === kind),
    /** The log without the per-frame positions. */
    moves: () => log.filter((e) => e[0] !== 'time'),
  };
}

export type Rig = ReturnType<typeof playerRig>;

/** A rig whose track `a` (of `secs` seconds) has been loaded and started, after `setup`. */
export async function playing(secs = 60, setup: (r: Rig) => void = () => {}) {
  const rig = playerRig({ seconds: { a: secs, b: secs, c: secs } });
  setup(rig);
  await rig.player.load(track('a'), true);
  return rig;
}

/** Lets pending promise reactions run. */
export async function flush() {
  for (let i = 0; i < 5; i++) await Promise.resolve();
}

/** Runs `rig` hidden (timers, no frames) for `ms`, letting loads settle after every step. */
export async function hiddenFor(rig: Rig, ms: number) {
  for (let i = 0; i < Math.round(ms / FRAME_MS); i++) {
    rig.hidden(FRAME_MS);
    await flush();
  }
}
