// "Now Playing": the deck's track, cover and waveforms, the transport buttons, the deck tools, the filter
// knob and the master meter. It is also the one handler of the deck's events while it is mounted, and it
// hands the deck the queue and transition settings and the engine the bus volumes whenever they change.
import { useEffect, useMemo, useState } from 'react';
import { createStore, useStore } from 'zustand';
import type { PlayerTrack } from '../audio/musicPlayer';
import { Icons } from '../components/Icons';
import { Knob } from '../components/Knob';
import { Marquee } from '../components/Marquee';
import { Tip, Tooltip } from '../components/Tooltip';
import { formatTime } from '../components/utils';
import { applyBusVolume } from '../control/busVolume';
import { useCues } from '../store/cues';
import { useLibrary } from '../store/library';
import { usePlaylists } from '../store/playlists';
import { useSettings } from '../store/settings';
import { DeckTools } from './DeckTools';
import { GeneratedCover } from './GeneratedCover';
import { deckMoved } from './liveDeck';
import { MasterLevelMeter } from './MasterLevelMeter';
import { OverviewWaveform } from './OverviewWaveform';
import { NEUTRAL_FILTER, deckHandlers, type PanelSink } from './transportHandlers';
import { TransportButton } from './TransportButton';
import { useTransport, type TransportDeck } from './transportPorts';
import {
  NO_TRACK_HINT,
  NO_TRACK_TITLE,
  filterLabel,
  shownDuration,
  subtitle,
  tempoText,
} from './transportText';
import { ZoomedWaveform } from './ZoomedWaveform';

interface PanelState {
  track: PlayerTrack | null;
  trackId: string | null;
  playing: boolean;
  duration: number;
  filter: number;
  /** The last failed load's message, until the next track. */
  failure: string | null;
}

function fromDeck(deck: TransportDeck): PanelState {
  const track = deck.getTrack();
  return {
    track,
    trackId: track?.id ?? null,
    playing: deck.getState() === 'playing',
    duration: track?.durationSec || 0,
    filter: deck.getFilter(),
    failure: null,
  };
}

// The position changes every frame while the deck plays: only the readouts that show it redraw, and only
// when their text changes (once a second), not on every frame.
type PositionCell = ReturnType<typeof positionCell>;
const positionCell = (seconds: number) => createStore(() => ({ seconds }));

function OverviewTimes({ cell, duration }: { cell: PositionCell; duration: number }) {
  const position = useStore(cell, (s) => formatTime(s.seconds));
  const remaining = useStore(cell, (s) => formatTime(Math.max(0, duration - s.seconds)));
  return (
    <>
      <span
        className="pointer-events-none absolute bottom-0.5 left-1 font-mono text-[10px] text-slate-300"
        data-time="position"
      >
        {position}
      </span>
      <span
        className="pointer-events-none absolute bottom-0.5 right-1 font-mono text-[10px] text-slate-300"
        data-time="remaining"
      >
        -{remaining}
      </span>
    </>
  );
}

// Looked at with the position, so a tempo the deck has just guessed (written into the record) shows while
// it plays.
function TempoLine({
  cell,
  track,
  duration,
}: {
  cell: PositionCell;
  track: PlayerTrack | null;
  duration: number;
}) {
  const tempo = useStore(cell, () => tempoText(track));
  return (
    <div className="font-mono text-[11px] text-slate-400" data-part="tempo">
      {tempo} · {formatTime(duration)}
    </div>
  );
}

export function TransportPanel() {
  const ports = useTransport();
  const { deck, mixer } = ports;
  const [state, setState] = useState(() => fromDeck(deck));
  const [cell] = useState(() => positionCell(deck.getCurrentTime()));

  const tracks = useLibrary((s) => s.tracks);
  const queue = usePlaylists((s) => s.queue);
  const queueIndex = usePlaylists((s) => s.queueIndex);
  const playlists = usePlaylists((s) => s.playlists);
  const activePlaylistId = usePlaylists((s) => s.activePlaylistId);
  const masterVolume = useSettings((s) => s.masterVolume);
  const musicVolume = useSettings((s) => s.musicVolume);
  const sfxVolume = useSettings((s) => s.sfxVolume);
  const autoNext = useSettings((s) => s.autoNext);
  const transitionMode = useSettings((s) => s.transitionMode);
  const transitionDuration = useSettings((s) => s.transitionDuration);

  // The mount order matters: the deck's track and play state reach the stores before anything is applied.
  useEffect(() => {
    if (state.trackId !== null) useCues.getState().setCurrentTrackId(state.trackId);
    usePlaylists.getState().setIsPlaying(state.playing);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  useEffect(() => applyBusVolume(mixer, 'sfx', sfxVolume), [mixer, sfxVolume]);
  useEffect(() => applyBusVolume(mixer, 'master', masterVolume), [mixer, masterVolume]);
  useEffect(() => applyBusVolume(mixer, 'music', musicVolume), [mixer, musicVolume]);
  useEffect(() => deck.setQueue(queue, queueIndex), [deck, queue, queueIndex]);
  useEffect(
    () => deck.setTransitionMode(transitionMode, transitionDuration),
    [deck, transitionMode, transitionDuration],
  );

  const sink = useMemo<PanelSink>(
    () => ({
      trackLoading: (trackId) => setState((s) => ({ ...s, trackId })),
      trackChanged: (track) => {
        setState((s) => ({
          ...s,
          track,
          trackId: track?.id ?? null,
          duration: track?.durationSec || 0,
          failure: null,
        }));
        deckMoved();
      },
      playing: (playing) => {
        setState((s) => (s.playing === playing ? s : { ...s, playing }));
        deckMoved();
      },
      position: (seconds) => {
        cell.setState({ seconds });
        deckMoved();
      },
      filter: (filter) => setState((s) => ({ ...s, filter })),
      // The deck kept what it had: the panel shows its own track again beside the message.
      failure: (failure) => setState((s) => ({ ...s, failure, trackId: s.track?.id ?? null })),
    }),
    [cell],
  );

  useEffect(() => {
    deck.setEventHandlers(deckHandlers({ ports, panel: sink, tracks, autoNext, transitionMode }));
    return () => deck.setEventHandlers({});
  }, [deck, ports, sink, tracks, autoNext, transitionMode]);

  const setFilter = (value: number) => {
    setState((s) => ({ ...s, filter: value }));
    deck.setFilter(value);
  };

  const { track, trackId, playing, filter, failure } = state;
  const duration = shownDuration(state.duration, track);
  const libraryTrack = track ? tracks.find((t) => t.id === track.id) : undefined;

  return (
    <div className="flex gap-3 px-4 py-3" data-panel="transport">
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <div className="flex items-center gap-4">
          <GeneratedCover track={track} playing={playing} size={64} />
          <div className="flex w-[200px] min-w-[200px] max-w-[320px] shrink-0 flex-col gap-0.5 xl:w-[320px]">
            <div className="text-[10px] font-semibold uppercase tracking-widest text-primary">
              Now Playing
            </div>
            <div className="text-base font-semibold text-slate-100" data-part="title">
              {track ? <Marquee>{track.title}</Marquee> : NO_TRACK_TITLE}
            </div>
            <div className="truncate text-xs text-slate-400" data-part="subtitle">
              {track ? subtitle(track, libraryTrack, playlists, activePlaylistId) : NO_TRACK_HINT}
            </div>
            <TempoLine cell={cell} track={track} duration={duration} />
            {failure && (
              <Tip label={failure}>
                <div
                  className="truncate text-[11px] text-red-400"
                  role="alert"
                  data-part="load-failure"
                  aria-label={failure}
                >
                  {failure}
                </div>
              </Tip>
            )}
          </div>
          <div className="relative h-14 min-w-0 flex-1">
            <OverviewWaveform
              trackId={trackId}
              height={56}
              className="h-14 w-full opacity-80 transition-opacity hover:opacity-100"
            />
            {track && <OverviewTimes cell={cell} duration={duration} />}
          </div>
          <div className="flex shrink-0 items-center gap-2">
            <TransportButton label="Previous" onClick={() => deck.prev()}>
              <Icons.SkipBack size={18} />
            </TransportButton>
            <PlayPause playing={playing} deck={deck} />
            <TransportButton label="Next" onClick={() => deck.next()}>
              <Icons.SkipForward size={18} />
            </TransportButton>
            <TransportButton label="Stop" onClick={() => deck.stop()}>
              <Icons.Stop size={15} />
            </TransportButton>
          </div>
        </div>
        <ZoomedWaveform trackId={trackId} height={120} zoomDuration={7} className="w-full" />
        <div className="flex min-h-[52px] flex-wrap items-center gap-3">
          <DeckTools />
          <div className="h-8 w-px bg-border" />
          <div className="flex flex-col items-center gap-1" data-part="filter">
            <span className="text-[10px] font-semibold uppercase tracking-wider text-slate-400">Filter</span>
            <Knob
              value={filter}
              min={0}
              max={1}
              step={0.01}
              size={30}
              format={() => null}
              onChange={setFilter}
              onDoubleClick={() => setFilter(NEUTRAL_FILTER)}
            />
            <span className="font-mono text-[10px] text-slate-300" data-part="filter-mode">
              {filterLabel(filter)}
            </span>
          </div>
        </div>
      </div>
      <MasterLevelMeter />
    </div>
  );
}

function PlayPause({ playing, deck }: { playing: boolean; deck: TransportDeck }) {
  const label = playing ? 'Pause (Space)' : 'Play (Space)';
  return (
    <Tooltip label={label}>
      <button
        type="button"
        aria-label={label}
        onClick={() => (playing ? deck.pause() : deck.play())}
        className="flex h-14 w-14 items-center justify-center rounded-full bg-primary-fill bg-gradient-to-br from-white/10 to-black/10 text-white shadow-glow transition-all hover:brightness-110 active:scale-95"
        data-playing={playing || undefined}
      >
        {playing ? <Icons.Pause size={24} /> : <Icons.Play size={25} className="translate-x-0.5" />}
      </button>
    </Tooltip>
  );
}
