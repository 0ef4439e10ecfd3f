// The one modal dialog of the interface: any view shows a request with `useDialog.show`.
import { useEffect, type ReactNode } from 'react';
import { create } from 'zustand';
import { classNames } from '../components/utils';
import { Guard } from './ErrorBoundary';

export type DialogSize = 'sm' | 'md' | 'lg' | 'xl';

export interface DialogRequest {
  title: string;
  description?: string;
  content: ReactNode;
  size?: DialogSize;
  hideHeader?: boolean;
  onClose?: () => void;
}

interface DialogState {
  open: boolean;
  title: string;
  description?: string;
  content: ReactNode;
  size?: DialogSize;
  hideHeader?: boolean;
  onClose?: () => void;
  show: (request: DialogRequest) => void;
  close: () => void;
}

export const useDialog = create<DialogState>()((set, get) => ({
  open: false,
  title: '',
  description: undefined,
  content: null,
  size: 'md',
  hideHeader: false,
  onClose: undefined,
  // A new request replaces the shown one whole; the replaced one's onClose is not called.
  show: ({ title, description, content, size, hideHeader, onClose }) =>
    set({ open: true, title, description, content, size, hideHeader, onClose }),
  close: () => {
    // A callback that throws leaves the dialog open.
    get().onClose?.();
    set({ open: false, content: null, title: '', hideHeader: false });
  },
}));

const WIDTHS: Record<string, string> = {
  sm: 'max-w-sm',
  md: 'max-w-md',
  lg: 'max-w-2xl',
  xl: 'max-w-4xl',
};

// Each request's content gets a guard of its own, so a failed one does not stay failed for the next.
const requestKeys = new WeakMap<object, number>();
let requestCount = 0;
function requestKey(content: ReactNode): number {
  if (typeof content !== 'object' || content === null) return 0;
  let key = requestKeys.get(content);
  if (key === undefined) requestKeys.set(content, (key = ++requestCount));
  return key;
}

export function DialogHost() {
  const { open, title, description, content, size = 'md', hideHeader, close } = useDialog();

  useEffect(() => {
    if (!open) return;
    // Not cancelled: the page's other key listeners see Escape too.
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') close();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open, close]);

  if (!open) return null;
  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center p-4 animate-fade-in"
      data-dialog-host=""
    >
      <div
        className="absolute inset-0 bg-black/60 backdrop-blur-sm"
        data-dialog-backdrop=""
        onClick={close}
      />
      <div
        role="dialog"
        aria-modal="true"
        aria-label={title || undefined}
        className={classNames('relative w-full surface shadow-2xl animate-scale-in', WIDTHS[size])}
      >
        {!hideHeader && (
          <div className="px-5 py-4 border-b border-border flex items-start justify-between gap-4">
            <div>
              <h2 className="text-base font-semibold text-slate-100">{title}</h2>
              {description ? <p className="text-sm text-slate-400 mt-0.5">{description}</p> : null}
            </div>
            <button
              type="button"
              aria-label="Close"
              className="text-slate-400 hover:text-white text-xl leading-none"
              onClick={close}
            >
              ×
            </button>
          </div>
        )}
        <div className={classNames('max-h-[70vh] overflow-y-auto', !hideHeader && 'p-5')}>
          <Guard key={requestKey(content)} name="dialog">
            {content}
          </Guard>
        </div>
      </div>
    </div>
  );
}
