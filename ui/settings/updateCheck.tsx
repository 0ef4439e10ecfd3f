// The update check asked for from the About tab: its answer, or its failure, in the dialog.
import { check } from '@shell/updater';
import { useDialog } from '../app/Dialog';
import { notifyIfPermitted } from '../notices/systemNotification';
import { APP_ICON } from '../components/version';
import { errorText } from '../components/utils';
import { UpdateDialog, UpToDatePanel } from './UpdateDialog';
import { nothingPublished } from './updateFailure';

function CheckFailed({ text }: { text: string }) {
  return (
    <div className="space-y-3">
      <pre className="rounded-lg border border-danger/30 bg-danger/10 p-3 text-xs font-mono text-danger whitespace-pre-wrap break-words">
        {text}
      </pre>
      <p className="text-sm text-slate-400">
        <strong className="text-slate-200">Note:</strong> Check your internet connection or try again later.
      </p>
    </div>
  );
}

export async function runManualUpdateCheck(): Promise<void> {
  const { show } = useDialog.getState();
  let update;
  try {
    update = await check();
  } catch (error) {
    const text = errorText(error);
    if (!nothingPublished(text)) {
      show({ title: 'Update Check Failed', content: <CheckFailed text={text} /> });
      return;
    }
    update = null;
  }
  if (!update?.available) {
    show({ title: 'Up to Date', hideHeader: true, content: <UpToDatePanel /> });
    return;
  }
  // A notification that cannot be shown does not hold the offer back.
  await notifyIfPermitted({
    title: 'Halvix Update',
    body: `Version ${update.version} is now available!`,
    icon: APP_ICON,
  }).catch((error) => console.warn('Update notification not shown:', error));
  show({ title: 'Software Update', hideHeader: true, content: <UpdateDialog update={update} /> });
}
