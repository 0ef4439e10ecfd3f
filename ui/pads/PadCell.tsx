import type { DragEvent, HTMLAttributes, MouseEvent, TouchEvent } from 'react';
import { Dropdown, MenuItem, MenuSeparator } from '../components/Dropdown';
import { Icons } from '../components/Icons';
import { Marquee } from '../components/Marquee';
import { classNames, isAudioFile } from '../components/utils';
import { padFault, usePadFaults } from '../store/padFaults';
import { inkOn } from '../styles/contrast';
import type { PadMode, PadSettings, PadSource } from '../store/pads';
import { usePadPeaks } from './padPeaks';
import { PadWaveform } from './PadWaveform';
import { voiceKey } from './voices';
import { Meter, PlayLine, ProgressBar } from './VoiceMarks';
import { Tip } from '../components/Tooltip';

export interface PadCellProps {
  position: number;
  bankIndex: number;
  padId: number;
  color: string;
  label: string;
  source: PadSource;
  mode: PadMode;
  settings: PadSettings;
  selected: boolean;
  sounding: boolean;
  onSelect: () => void;
  onEdit: () => void;
  onPress: () => void;
  onRelease: () => void;
  onDropFiles: (files: File[]) => void;
  onClear: () => void;
  /** The sortable wrapper's listeners and attributes, put on the drag handle. */
  dragHandleProps?: HTMLAttributes<HTMLElement>;
}

const MODE_BADGES: Partial<Record<PadMode, { text: string; className: string }>> = {
  loop: { text: 'Loop', className: 'text-cyan-accent border-cyan-accent/40 bg-cyan-accent/10' },
  drop: { text: 'Drop', className: 'text-purple-400 border-purple-400/40 bg-purple-400/10' },
  kill: { text: 'Kill', className: 'text-warning border-warning/40 bg-warning/10' },
  hold: { text: 'Hold', className: 'text-warning border-warning/40 bg-warning/10' },
};

const two = (n: number) => String(n).padStart(2, '0');

/** One pad of the grid: press and release fire it, a right click opens its menu, files dropped on it load it. */
export function PadCell(props: PadCellProps) {
  const { position, bankIndex, padId, color, label, source, mode, settings, selected, sounding } = props;
  const loaded = source.kind === 'user';
  const data = usePadPeaks(source, !loaded);
  const key = voiceKey(bankIndex, padId);
  const fault = usePadFaults((s) => padFault(s.faults, key, loaded ? source.dataUrl : undefined));
  const cannotPlay = fault !== undefined && !sounding;
  const badge = loaded && !cannotPlay ? MODE_BADGES[mode] : undefined;

  const look = sounding
    ? 'pad-surface-active'
    : selected
      ? 'pad-surface-selected'
      : loaded
        ? 'pad-surface'
        : 'pad-surface-empty';

  const onMouseDown = (e: MouseEvent) => e.button === 0 && props.onPress();
  const onMouseUp = (e: MouseEvent) => e.button === 0 && props.onRelease();
  // Ending the touch here keeps the browser from sending the same press again as mouse events.
  const onTouchEnd = (e: TouchEvent) => {
    if (e.cancelable) e.preventDefault();
    props.onRelease();
  };
  const onDragOver = (e: DragEvent) => {
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  };
  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    e.stopPropagation();
    const files = [...e.dataTransfer.files].filter((f) => isAudioFile(f.name));
    if (files.length > 0) props.onDropFiles(files);
  };

  const cell = (
    <div
      role="button"
      tabIndex={0}
      data-pad-position={position}
      className={classNames(
        'group relative h-full w-full rounded-xl overflow-hidden select-none cursor-pointer transition-colors',
        look,
        loaded && !sounding && !selected && 'hover:border-white/20',
      )}
      style={loaded && !sounding && !selected ? { boxShadow: `inset 0 0 0 1px ${color}22` } : undefined}
      onMouseDown={onMouseDown}
      onMouseUp={onMouseUp}
      onMouseLeave={() => props.onRelease()}
      onTouchStart={() => props.onPress()}
      onTouchEnd={onTouchEnd}
      onClick={() => props.onSelect()}
      onContextMenu={() => props.onSelect()}
      onDragOver={onDragOver}
      onDrop={onDrop}
    >
      <span
        className={classNames(
          'absolute top-2 left-2 z-10 rounded px-1.5 py-0.5 text-[10px] font-bold font-mono',
          !loaded && 'pad-number-empty text-white',
        )}
        style={
          loaded ? { background: color, boxShadow: `0 0 8px ${color}66`, color: inkOn(color) } : undefined
        }
      >
        {two(position + 1)}
      </span>
      {badge && (
        <span
          className={classNames(
            'absolute top-2 right-2 z-10 rounded border px-1.5 py-0.5 text-[9px] font-bold uppercase',
            badge.className,
          )}
        >
          {badge.text}
        </span>
      )}
      {cannotPlay && (
        <Tip label={`Cannot play: ${fault.reason}`}>
          <span
            className="absolute top-2 right-2 z-10 rounded border border-danger/50 bg-danger/15 px-1.5 py-0.5 text-[9px] font-bold uppercase text-danger"
            aria-label={`Cannot play: ${fault.reason}`}
            data-part="pad-fault"
          >
            Cannot play
          </span>
        </Tip>
      )}
      {sounding && <span className="absolute top-2.5 right-2.5 z-20 h-2 w-2 rounded-full bg-success" />}

      <div className="absolute inset-x-2 top-8 bottom-8 flex items-center justify-center">
        {data ? (
          <div className="relative h-full w-full">
            <PadWaveform
              data={data}
              color={color}
              sounding={sounding}
              selected={selected}
              startOffset={settings?.startOffset}
              endOffset={settings?.endOffset}
              fadeIn={settings?.fadeIn}
              fadeOut={settings?.fadeOut}
            />
            {sounding && <PlayLine voice={key} />}
          </div>
        ) : (
          <span
            className={classNames(
              'text-[11px] font-medium uppercase tracking-wide text-mute-500',
              !loaded && !selected && !sounding && 'opacity-0 group-hover:opacity-100',
            )}
          >
            Drop Audio
          </span>
        )}
      </div>

      {(loaded || sounding) && (
        <div className="absolute inset-x-2 bottom-2 space-y-1 pr-6">
          {sounding && <Meter voice={key} />}
          {loaded && <Marquee className="text-xs font-semibold text-slate-100">{label}</Marquee>}
        </div>
      )}
      {sounding && <ProgressBar voice={key} />}

      <Tip label="Drag to reorder pad">
        <span
          {...props.dragHandleProps}
          aria-label="Drag to reorder pad"
          data-part="drag-handle"
          className="absolute bottom-1.5 right-1.5 z-20 rounded p-0.5 text-mute-400 opacity-0 group-hover:opacity-100 cursor-grab hover:text-white"
          onMouseDown={(e) => e.stopPropagation()}
          onTouchStart={(e) => e.stopPropagation()}
          onClick={(e) => e.stopPropagation()}
        >
          <Icons.Move size={14} />
        </span>
      </Tip>
    </div>
  );

  return (
    <Dropdown className="block h-full w-full" triggerEvent="contextmenu" trigger={() => cell}>
      {() => (
        <>
          <div className="px-3 py-1.5">
            <div className="text-sm font-semibold text-slate-100 truncate">{label}</div>
            <div className="text-[10px] uppercase tracking-wide text-mute-500">
              {`Pad ${two(position + 1)} • ${mode}`}
              {loaded && ' • User'}
            </div>
          </div>
          <MenuItem icon={<Icons.Edit size={14} />} onClick={() => props.onEdit()}>
            Edit Pad
          </MenuItem>
          <MenuSeparator />
          {loaded && (
            <MenuItem danger icon={<Icons.Trash size={14} />} onClick={() => props.onClear()}>
              Clear Pad
            </MenuItem>
          )}
        </>
      )}
    </Dropdown>
  );
}
