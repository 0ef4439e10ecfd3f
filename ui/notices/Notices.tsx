// Notices at the foot of the window: what the operator must know about work that ended badly (or well)
// away from any dialog, such as a sound that could not be kept or a scene archive written or refused.
// A success leaves by itself; a failure stays until dismissed, so one met during a show is still there
// to read afterwards. They take their own room above the volume strip and cover no control.
import { create } from 'zustand';
import { Icons } from '../components/Icons';
import { classNames } from '../components/utils';

/**
 * The kind of a notice, which decides how long it stays: "success" leaves after SUCCESS_NOTICE_MS,
 * "warning" (done, but not all of it) and "error" stay until dismissed.
 */
export type NoticeTone = 'error' | 'warning' | 'success';

export interface Notice {
  id: number;
  tone: NoticeTone;
  title: string;
  /** Further lines under the title, one a line. */
  lines: string[];
}

/** How long a success stays in view. */
export const SUCCESS_NOTICE_MS = 5000;

/** The oldest notices go when more are waiting than this. */
const MAX_NOTICES = 5;

export interface NoticesState {
  notices: Notice[];
  /** Answers the notice's id, for a notice its sender takes down again. */
  notify: (notice: Omit<Notice, 'id'>) => number;
  dismiss: (id: number) => void;
}

let nextId = 1;

export const useNotices = create<NoticesState>()((set, get) => ({
  notices: [],
  notify: (notice) => {
    const id = nextId++;
    set((s) => ({ notices: [...s.notices, { ...notice, id }].slice(-MAX_NOTICES) }));
    // A page timer, so it leaves in a hidden window too.
    if (notice.tone === 'success') setTimeout(() => get().dismiss(id), SUCCESS_NOTICE_MS);
    return id;
  },
  dismiss: (id) => set((s) => ({ notices: s.notices.filter((n) => n.id !== id) })),
}));

export const notify = (notice: Omit<Notice, 'id'>) => useNotices.getState().notify(notice);

const TONES: Record<NoticeTone, string> = {
  error: 'border-danger/50',
  warning: 'border-warning/50',
  success: 'border-success/50',
};

/** The notices in the window's own flow: the view above gives up the room they take. */
export function NoticeHost() {
  const notices = useNotices((s) => s.notices);
  const dismiss = useNotices((s) => s.dismiss);
  if (notices.length === 0) return null;
  return (
    <div
      data-part="notices"
      className="shrink-0 max-h-[40vh] overflow-y-auto flex flex-col gap-2 px-4 py-2 border-t border-border bg-bg-surface/60"
    >
      {notices.map((n) => (
        <div
          key={n.id}
          role={n.tone === 'success' ? 'status' : 'alert'}
          data-notice={n.tone}
          className={classNames(
            'flex items-start gap-3 rounded-lg border bg-bg-card px-4 py-2 animate-slide-in',
            TONES[n.tone],
          )}
        >
          <div className="min-w-0 flex-1">
            <p className="text-sm font-semibold text-slate-100 break-words">{n.title}</p>
            {n.lines.map((line, i) => (
              <p key={i} className="mt-0.5 text-xs text-slate-400 break-words">
                {line}
              </p>
            ))}
          </div>
          <button
            type="button"
            aria-label="Dismiss"
            className="p-1 rounded hover:bg-bg-surface text-slate-500"
            onClick={() => dismiss(n.id)}
          >
            <Icons.X size={12} />
          </button>
        </div>
      ))}
    </div>
  );
}
