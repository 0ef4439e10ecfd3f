// The notice on a page the shell reloaded because its web process had ended: what the operator saw freeze
// is explained, and what was stored is still there.
import { webProcessRestart, type WebProcessRestart } from '@shell/core';
import { useState } from 'react';
import { Icons } from '../components/Icons';

export function RestartNotice({ restart = webProcessRestart() }: { restart?: WebProcessRestart }) {
  const [shown, setShown] = useState(restart !== undefined);
  if (!shown) return null;
  return (
    <div
      role="status"
      data-restart-notice=""
      className="fixed top-16 left-1/2 -translate-x-1/2 z-[9999] flex items-start gap-3 px-4 py-3 rounded-lg bg-bg-card border border-warning/40 shadow-lg"
    >
      <Icons.Power size={14} className="mt-0.5 text-warning shrink-0" />
      <div className="text-xs">
        <div className="text-slate-100 font-semibold">The interface was restarted</div>
        <div className="text-slate-400 mt-0.5">
          It stopped unexpectedly and has been reloaded. Your pads and settings are as they were; sounds that
          were playing have stopped.
        </div>
      </div>
      <button
        type="button"
        aria-label="Dismiss"
        className="p-1 rounded hover:bg-bg-surface text-slate-500"
        onClick={() => setShown(false)}
      >
        <Icons.X size={12} />
      </button>
    </div>
  );
}
