// The window's own title bar: drag region, wordmark and version, the volume strip and the window buttons.
import type { CSSProperties, MouseEvent, ReactNode } from 'react';
import { Icons } from '../components/Icons';
import { Tooltip } from '../components/Tooltip';
import { VolumeStrip } from './VolumeStrip';
import { APP_VERSION } from '../components/version';
import { Guard } from './ErrorBoundary';
import { Wordmark } from '../components/Wordmark';
import { runWindowAction } from './windowActions';

const NO_DRAG = { WebkitAppRegion: 'no-drag' } as CSSProperties;

// Keeps a press or double-click inside a block from reaching the bar (no move, no maximise toggle).
const stop = (e: MouseEvent) => e.stopPropagation();

export function WindowButton({
  label,
  onClick,
  danger,
  children,
}: {
  label: string;
  onClick: () => void;
  danger?: boolean;
  children: ReactNode;
}) {
  // The page's own bubble rather than a title: the webview's title tip outlives the exit question it opens.
  return (
    <Tooltip label={label} side="bottom" className="h-full">
      <button
        type="button"
        aria-label={label}
        className={`w-12 h-full flex items-center justify-center transition-colors ${
          danger
            ? 'text-slate-400 hover:bg-danger hover:text-white'
            : 'text-slate-400 hover:bg-bg-elevated hover:text-slate-100'
        }`}
        onClick={(e) => {
          e.stopPropagation();
          onClick();
        }}
        onDoubleClick={stop}
      >
        {children}
      </button>
    </Tooltip>
  );
}

export function TitleBar() {
  return (
    <header
      data-shell-drag-region="true"
      className="relative h-14 flex items-center justify-center bg-bg-deeper/95 border-b border-border flex-shrink-0 backdrop-blur-sm shadow-[0_1px_0_rgba(255,255,255,0.04)_inset] select-none transition-colors"
      onDoubleClick={() => void runWindowAction('toggleMaximize')}
    >
      <div
        className="absolute left-4 top-0 bottom-0 flex items-center gap-3 pointer-events-none"
        style={NO_DRAG}
      >
        <img
          src="/logo.png?v=2"
          alt="Halvix Logo"
          className="w-6 h-6 object-contain drop-shadow-[0_0_8px_rgba(34,211,238,0.5)]"
        />
        <div className="flex items-baseline gap-2">
          <Wordmark
            className="text-[16px] leading-none tracking-wide text-slate-100 uppercase font-monument"
            accent="text-primary"
          />
          <span className="text-[10px] font-mono text-mute-400 font-medium">v{APP_VERSION}</span>
        </div>
      </div>
      <div
        className="flex justify-center items-center pointer-events-auto z-10"
        style={NO_DRAG}
        onDoubleClick={stop}
        data-titlebar-centre=""
      >
        <Guard name="volume strip" fallback={() => null}>
          <VolumeStrip />
        </Guard>
      </div>
      <div
        className="absolute right-0 top-0 bottom-0 flex items-center pointer-events-auto z-20"
        style={NO_DRAG}
        onDoubleClick={stop}
      >
        <WindowButton label="Minimize" onClick={() => void runWindowAction('minimize')}>
          <Icons.Minus size={14} />
        </WindowButton>
        <WindowButton label="Maximize" onClick={() => void runWindowAction('toggleMaximize')}>
          <Icons.Grid size={11} />
        </WindowButton>
        <WindowButton label="Close" danger onClick={() => void runWindowAction('close')}>
          <Icons.X size={14} />
        </WindowButton>
      </div>
    </header>
  );
}

/** The title bar reduced to what cannot fail: the drag region, the name and the window buttons. */
export function BareTitleBar() {
  return (
    <header
      data-shell-drag-region="true"
      className="relative h-14 flex items-center justify-between pl-4 bg-bg-deeper/95 border-b border-border flex-shrink-0 select-none"
    >
      <span className="text-[16px] tracking-wide text-slate-100 uppercase font-monument">Halvix</span>
      <div className="h-full flex items-center" style={NO_DRAG}>
        <WindowButton label="Minimize" onClick={() => void runWindowAction('minimize')}>
          <Icons.Minus size={14} />
        </WindowButton>
        <WindowButton label="Close" danger onClick={() => void runWindowAction('close')}>
          <Icons.X size={14} />
        </WindowButton>
      </div>
    </header>
  );
}
