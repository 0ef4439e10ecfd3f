// The corner notice of a found update: Install or dismiss, or the notice of a running install.
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';

const NOTICE =
  'fixed bottom-4 right-4 z-[9999] flex items-center gap-3 px-4 py-3 rounded-lg bg-bg-card border border-border shadow-lg animate-slide-in';

export interface UpdateBannerProps {
  /** The found update's version; nothing is drawn without one. */
  version: string | null;
  installing: boolean;
  /** Why Install cannot work here (the package manager updates this copy); replaces the button. */
  note?: string | null;
  onInstall: () => void;
  onDismiss: () => void;
}

export function UpdateBanner({ version, installing, note, onInstall, onDismiss }: UpdateBannerProps) {
  if (installing) {
    return (
      <div className={NOTICE} data-update-notice="installing">
        <div className="w-3 h-3 rounded-full border-2 border-primary border-t-transparent animate-spin" />
        <span className="text-xs text-slate-300">Installing update…</span>
      </div>
    );
  }
  if (version === null) return null;
  return (
    <div className={NOTICE} data-update-notice={note ? 'refused' : 'available'}>
      <span className="text-xs">
        <span className="text-slate-200 font-semibold">v{version}</span>
        <span className="text-slate-400 ml-1">available</span>
      </span>
      {note ? (
        <span className="text-xs text-slate-300 max-w-xs" role="status">
          {note}
        </span>
      ) : (
        <Button size="sm" variant="primary" onClick={onInstall}>
          <Icons.Download size={12} /> Install
        </Button>
      )}
      <button
        type="button"
        aria-label="Dismiss"
        className="p-1 rounded hover:bg-bg-surface text-slate-500"
        onClick={onDismiss}
      >
        <Icons.X size={12} />
      </button>
    </div>
  );
}
