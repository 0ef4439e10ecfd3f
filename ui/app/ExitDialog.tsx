// The question a close request asks; "Quit Halvix" ends the program through the native side.
import { listen } from '@shell/event';
import { useEffect } from 'react';
import { flushStoredState } from '../store/persist';
import { forceExit } from './bridge';
import { Icons } from '../components/Icons';
import { useDialog } from './Dialog';
import { isDesktopShell } from './startupUpdate';

function quit() {
  useDialog.getState().close();
  // The last changes reach the host first; then the process ends at once and no answer comes back.
  void flushStoredState()
    .then(forceExit)
    .catch((error) => console.error('Failed to exit:', error));
}

export function ExitDialog() {
  const close = useDialog((s) => s.close);
  return (
    <div className="flex flex-col items-center justify-center p-6 text-center gap-5 relative overflow-hidden">
      <div className="absolute inset-0 bg-danger/5 blur-[40px] -z-10" />
      <div className="w-12 h-12 rounded-full bg-danger/10 border border-danger/20 flex items-center justify-center shadow-[0_0_20px_rgba(239,68,68,0.2)]">
        <Icons.Power size={24} className="text-danger" />
      </div>
      <div>
        <h3 className="text-lg font-bold text-slate-100 mb-1">Exit Halvix?</h3>
        <p className="text-sm text-slate-400">
          Are you sure you want to close the application? Any playing audio will stop.
        </p>
      </div>
      <div className="w-full flex flex-col gap-2 mt-2">
        <button
          type="button"
          className="w-full py-2.5 bg-gradient-to-r from-danger to-red-500 hover:from-red-500 hover:to-red-400 text-white rounded-md font-semibold transition-colors text-sm shadow-[0_4px_15px_rgba(239,68,68,0.25)] border-none"
          onClick={quit}
        >
          Quit Halvix
        </button>
        <button
          type="button"
          className="w-full py-2.5 bg-bg-surface hover:bg-bg-elevated border border-border/50 text-slate-300 rounded-md font-medium transition-colors text-sm"
          onClick={close}
        >
          Cancel
        </button>
      </div>
    </div>
  );
}

export function showExitDialog(): void {
  useDialog.getState().show({ title: 'Exit Halvix?', size: 'sm', hideHeader: true, content: <ExitDialog /> });
}

/** Answers every close request of the window with the exit question, while the calling component lives. */
export function useCloseRequests(): void {
  useEffect(() => {
    if (!isDesktopShell()) return;
    let unlisten: (() => void) | undefined;
    let gone = false;
    listen('frontend-close-requested', () => showExitDialog()).then(
      (off) => (gone ? off() : (unlisten = off)),
      // Without a listener a close request simply leaves the window open.
      () => {},
    );
    return () => {
      gone = true;
      unlisten?.();
    };
  }, []);
}
