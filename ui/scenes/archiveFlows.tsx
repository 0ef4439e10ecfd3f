// What the operator is shown when a scene archive is written or read: the export's result as a notice,
// a refused import in a dialog with the reason, and sounds that could not be copied into the media folder.
import { useDialog } from '../app/Dialog';
import { notifyNotCopied } from '../notices/mediaNotices';
import { notify } from '../notices/Notices';
import { Button } from '../components/Button';
import type { Scene } from '../store/scenes';
import {
  exportSceneArchive,
  importSceneArchive,
  importSceneArchiveFromDialog,
  INVALID_ARCHIVE_ALERT,
  type ExportOutcome,
  type ImportOutcome,
} from './archive';

const plural = (n: number, one: string) => `${n} ${one}${n === 1 ? '' : 's'}`;

export function showExportOutcome(outcome: ExportOutcome): void {
  if (outcome.status === 'cancelled') return;
  if (outcome.status === 'failed') {
    notify({ tone: 'error', title: 'Scene not saved', lines: [outcome.reason] });
    return;
  }
  const { path, missing } = outcome;
  if (missing.length === 0) {
    notify({ tone: 'success', title: 'Scene saved', lines: [path] });
    return;
  }
  notify({
    tone: 'warning',
    title: `Scene saved without ${plural(missing.length, 'sound')}`,
    lines: [path, ...missing.map((m) => `${m.name}: ${m.reason}`)],
  });
}

export async function exportScene(scene: Scene): Promise<void> {
  showExportOutcome(await exportSceneArchive(scene));
}

const IMPORTED_NOT_COPIED =
  'The imported scene plays them until Halvix closes; at the next start they are missing.';

/** Shows the refusals among import results in one dialog, and every sound that could not be copied. */
export function showImportOutcomes(results: { file: string; outcome: ImportOutcome }[]): void {
  notifyNotCopied(
    results.flatMap(({ outcome }) => (outcome.ok ? outcome.notCopied : [])),
    IMPORTED_NOT_COPIED,
  );
  const refused = results.filter(({ outcome }) => !outcome.ok);
  if (refused.length === 0) return;
  const close = () => useDialog.getState().close();
  useDialog.getState().show({
    title: refused.length === 1 ? 'Scene not imported' : `${plural(refused.length, 'scene')} not imported`,
    description: INVALID_ARCHIVE_ALERT,
    content: (
      <div className="flex flex-col gap-4" data-import-refused="">
        <ul className="flex flex-col gap-2 text-sm">
          {refused.map(({ file, outcome }, i) => (
            <li key={i} className="break-words">
              <span className="font-semibold text-slate-100">{file}</span>
              <span className="text-slate-400">{`: ${outcome.ok ? '' : outcome.reason}`}</span>
            </li>
          ))}
        </ul>
        <div className="flex justify-end">
          <Button variant="primary" onClick={close}>
            OK
          </Button>
        </div>
      </div>
    ),
  });
}

export async function importSceneFromDialog(): Promise<void> {
  const result = await importSceneArchiveFromDialog();
  if (result) showImportOutcomes([result]);
}

/** Imports one dropped archive; its outcome is shown with the others of its drop. */
export async function importDroppedArchive(file: File): Promise<{ file: string; outcome: ImportOutcome }> {
  return { file: file.name, outcome: await importSceneArchive(file, false) };
}
