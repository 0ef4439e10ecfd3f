// The navigation column: one pill per view.
import { Icons } from '../components/Icons';
import { useView, type View } from '../store/view';

export const NAV_ITEMS: readonly { id: string; label: string; icon: keyof typeof Icons; view: View }[] = [
  { id: 'library', label: 'Music', icon: 'Music', view: 'library' },
  { id: 'pads', label: 'Pads', icon: 'Grid', view: 'pads' },
  { id: 'scenes', label: 'Scenes', icon: 'Layers', view: 'scenes' },
  { id: 'settings', label: 'Settings', icon: 'Settings', view: 'settings' },
];

/** The drawn width never passes this, whatever width the layout stores. */
export const SIDEBAR_MAX_DRAWN = 104;

export function Sidebar({ width }: { width: number }) {
  const view = useView((s) => s.view);
  const setView = useView((s) => s.setView);
  if (width === 0) return null;
  return (
    <aside
      className="flex-shrink-0 bg-bg-deeper/90 border-r border-border flex flex-col backdrop-blur-sm shadow-[1px_0_0_rgba(255,255,255,0.03)_inset]"
      style={{ width: Math.min(width, SIDEBAR_MAX_DRAWN) }}
    >
      <div className="flex-1 py-4 px-2 flex flex-col gap-2">
        {NAV_ITEMS.map((item) => {
          const active = item.view === view;
          const Icon = Icons[item.icon];
          return (
            <button
              key={item.id}
              type="button"
              data-nav={item.id}
              className={active ? 'nav-pill active' : 'nav-pill'}
              onClick={() => setView(item.view)}
            >
              <Icon size={22} strokeWidth={active ? 2.2 : 1.8} className="transition-all" />
              <span>{item.label}</span>
            </button>
          );
        })}
      </div>
    </aside>
  );
}
