// Notices in a corner of the window: what the operator must know about work that ended badly (or well)
// away from any dialog, such as a sound that could not be kept or a scene archive written or refused.
// They stay until dismissed, so a failure met during a show is still there to read afterwards.
import { create } from 'zustand';
import { Icons } from '../components/Icons';
import { classNames } from '../components/utils';

export type NoticeTone = 'error' | 'warning' | 'success';

export interface Notice {
  id: number;
  tone: NoticeTone;
  title: string;
  /** Further lines under the title, one a line. */
  lines: string[];
}

/** The oldest notices go when more are waiting than this. */
const MAX_NOTICES = 5;

interface NoticesState {
  notices: Notice[];
  notify: (notice: Omit<Notice, 'id'>) => void;
  dismiss: (id: number) => void;
}

let nextId = 1;

export const useNotices = create<NoticesState>()((set) => ({
  notices: [],
  notify: (notice) =>
    set((s) => ({ notices: [...s.notices, { ...notice, id: nextId++ }].slice(-MAX_NOTICES) })),
  dismiss: (id) => set((s) => ({ notices: s.notices.filter((n) => n.id !== id) })),
}));

export const notify = (notice: Omit<Notice, 'id'>) => useNotices.getState().notify(notice);

const TONES: Record<NoticeTone, string> = {
  error: 'border-danger/50',
  warning: 'border-warning/50',
  success: 'border-success/50',
};

export function NoticeHost() {
  const notices = useNotices((s) => s.notices);
  const dismiss = useNotices((s) => s.dismiss);
  if (notices.length === 0) return null;
  return (
    <div className="fixed bottom-4 left-4 z-[9998] flex w-[26rem] max-w-[calc(100vw-2rem)] flex-col gap-2">
      {notices.map((n) => (
        <div
          key={n.id}
          role={n.tone === 'success' ? 'status' : 'alert'}
          data-notice={n.tone}
          className={classNames(
            'flex items-start gap-3 rounded-lg border bg-bg-card px-4 py-3 shadow-lg animate-slide-in',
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
