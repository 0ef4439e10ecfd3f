// The manual update check's dialog contents: the offer with its download, and the up-to-date panel.
import { relaunch } from '@shell/process';
import type { DownloadEvent, Update } from '@shell/updater';
import { useState } from 'react';
import { useDialog } from '../app/Dialog';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { errorText } from '../components/utils';

/** The update as the dialog uses it: what to show and the one operation. */
export type OfferedUpdate = Pick<Update, 'version' | 'body' | 'downloadAndInstall'>;

/** "Downloading..." with its percentage (only once the size is known) and bar. */
function Progress({ received, total }: { received: number; total: number }) {
  const fraction = total > 0 ? Math.min(1, received / total) : 0;
  return (
    <div className="rounded-lg border border-border bg-bg-elevated p-4 space-y-2" data-update-progress>
      <div className="flex items-center gap-2 text-sm text-slate-300">
        <Icons.Download size={16} className="animate-pulse text-primary" />
        <span>Downloading...</span>
        {total > 0 && (
          <span className="ml-auto font-mono text-xs" data-update-percent>
            {Math.round((received * 100) / total)}%
          </span>
        )}
      </div>
      <div className="h-1.5 rounded-full bg-bg-deeper overflow-hidden">
        <div
          className="h-full rounded-full bg-primary transition-[width]"
          style={{ width: `${fraction * 100}%` }}
          data-update-bar
        />
      </div>
    </div>
  );
}

function Ready() {
  return (
    <div className="p-6 flex flex-col items-center text-center gap-3" data-update-dialog="ready">
      <div className="w-14 h-14 rounded-full bg-success/15 text-success flex items-center justify-center">
        <Icons.Check size={28} />
      </div>
      <h2 className="text-lg font-semibold text-slate-100">Update Ready!</h2>
      <p className="text-sm text-slate-400">The new version has been installed successfully.</p>
      <Button variant="primary" className="w-full" onClick={() => void relaunch()}>
        Restart App Now
      </Button>
    </div>
  );
}

export function UpdateDialog({ update }: { update: OfferedUpdate }) {
  const [downloading, setDownloading] = useState(false);
  const [received, setReceived] = useState(0);
  const [total, setTotal] = useState(0);
  const [done, setDone] = useState(false);

  const install = () => {
    setDownloading(true);
    let counter = 0;
    const onEvent = (event: DownloadEvent) => {
      if (event.event === 'Started') setTotal(event.data.contentLength ?? 0);
      else if (event.event === 'Progress') {
        counter += event.data.chunkLength;
        setReceived(counter);
      }
      // `Finished` ends the download only: the package is not in place until the operation resolves.
    };
    update.downloadAndInstall(onEvent).then(
      () => setDone(true),
      (error: unknown) => {
        console.error('Update failed:', error);
        useDialog.getState().show({
          title: 'Update Failed',
          content: <p className="text-sm text-danger break-words">{errorText(error)}</p>,
        });
      },
    );
  };

  if (done) return <Ready />;
  return (
    <div className="p-6 space-y-4" data-update-dialog="offer">
      <div className="flex flex-col items-center text-center gap-2">
        <img
          src="/favicon.png"
          alt="Halvix"
          className="w-14 h-14 drop-shadow-[0_0_18px_hsl(var(--primary)/0.55)]"
        />
        <h2 className="font-monument text-lg text-slate-100">Update Available</h2>
        <span className="px-2 py-0.5 rounded-full bg-primary/15 text-primary-highlight text-xs font-mono">
          v{update.version}
        </span>
      </div>
      <div className="space-y-1.5">
        <div className="text-xs font-semibold uppercase tracking-wider text-slate-500">Release Notes</div>
        <div
          className="max-h-40 overflow-y-auto rounded-lg border border-border bg-bg-deeper p-3 text-sm text-slate-300 whitespace-pre-wrap"
          data-update-notes
        >
          {update.body || 'No release notes provided.'}
        </div>
      </div>
      {downloading ? (
        <Progress received={received} total={total} />
      ) : (
        <div className="flex justify-end gap-2">
          <Button variant="ghost" onClick={() => useDialog.getState().close()}>
            Later
          </Button>
          <Button variant="primary" onClick={install}>
            Download & Install
          </Button>
        </div>
      )}
    </div>
  );
}

export function UpToDatePanel() {
  return (
    <div
      className="w-[420px] max-w-full p-6 flex flex-col items-center text-center gap-3"
      data-update-dialog="up-to-date"
    >
      <img src="/favicon.png" alt="Halvix" className="w-14 h-14" />
      <h2 className="text-lg font-semibold text-slate-100">You&apos;re up to date!</h2>
      <p className="text-sm text-slate-400">You are running the latest version of Halvix.</p>
      <Button variant="outline" className="w-full" onClick={() => useDialog.getState().close()}>
        Close
      </Button>
    </div>
  );
}
