// The row of bank tabs under the grid: switch, rename, delete and add banks.
import { useEffect, useLayoutEffect, useRef, useState, type MouseEvent } from 'react';
import { keepInWindow } from '../components/keepInWindow';
import { Icons } from '../components/Icons';
import { classNames } from '../components/utils';
import type { Bank, BankMeta } from '../store/pads';
import { bankCaption, committedBankName, loadedCount, renameFieldWidth } from './bankTabsText';
import { Tip } from '../components/Tooltip';

export interface BankTabsProps {
  banks: Bank[];
  bankMeta: BankMeta;
  activeBank: number;
  onSelect: (index: number) => void;
  onRename: (index: number, name: string | undefined) => void;
  onDelete: (index: number) => void;
  onAdd: () => void;
}

function RenameField({
  caption,
  onCommit,
  onCancel,
}: {
  caption: string;
  onCommit: (text: string) => void;
  onCancel: () => void;
}) {
  const [text, setText] = useState(caption);
  // Enter and the blur that follows commit once.
  const [done, setDone] = useState(false);
  const commit = () => {
    if (done) return;
    setDone(true);
    onCommit(text);
  };
  return (
    <input
      autoFocus
      data-part="bank-rename"
      className="rounded bg-slate-900 border border-cyan-accent px-2 py-1 text-xs text-slate-100 outline-none"
      style={{ width: `${renameFieldWidth(caption)}ch` }}
      value={text}
      onChange={(e) => setText(e.target.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key === 'Enter') commit();
        else if (e.key === 'Escape') {
          setDone(true);
          onCancel();
        }
      }}
    />
  );
}

export function BankTabs({
  banks,
  bankMeta,
  activeBank,
  onSelect,
  onRename,
  onDelete,
  onAdd,
}: BankTabsProps) {
  const [editing, setEditing] = useState<number | null>(null);
  const [menu, setMenu] = useState<{ index: number; x: number; y: number } | null>(null);
  const several = banks.length > 1;
  const menuBox = useRef<HTMLDivElement>(null);

  // Opened at the pointer near the foot of the window, the menu opens upwards instead.
  useLayoutEffect(() => {
    if (menu && menuBox.current) keepInWindow(menuBox.current);
  }, [menu]);

  useEffect(() => {
    if (!menu) return;
    const close = () => setMenu(null);
    window.addEventListener('click', close);
    return () => window.removeEventListener('click', close);
  }, [menu]);

  const openMenu = (index: number) => (e: MouseEvent) => {
    e.preventDefault();
    setMenu({ index, x: e.clientX, y: e.clientY });
  };

  return (
    <div className="flex flex-wrap items-center gap-1.5" data-part="bank-tabs">
      {banks.map((bank, index) => {
        const caption = bankCaption(bankMeta, index);
        const count = loadedCount(bank);
        const active = index === activeBank;
        if (editing === index)
          return (
            <RenameField
              key={index}
              caption={caption}
              onCommit={(text) => {
                setEditing(null);
                onRename(index, committedBankName(text, index));
              }}
              onCancel={() => setEditing(null)}
            />
          );
        return (
          <div
            key={index}
            role="tab"
            aria-selected={active}
            data-bank-tab={index}
            className={classNames(
              'group relative flex items-center gap-1.5 rounded-md border px-3 py-1 text-xs font-semibold cursor-pointer select-none',
              active
                ? 'border-cyan-accent/60 bg-cyan-accent/15 text-cyan-accent'
                : 'border-border bg-slate-900/60 text-mute-400 hover:text-slate-200',
            )}
            onClick={() => onSelect(index)}
            onContextMenu={openMenu(index)}
          >
            <span data-part="caption">{caption}</span>
            {count > 0 && (
              <span className="rounded bg-white/10 px-1 text-[10px] font-mono" data-part="count">
                {count}
              </span>
            )}
            {active ? (
              <Tip label="Rename">
                <button
                  type="button"
                  aria-label="Rename"
                  className="opacity-0 group-hover:opacity-100 text-mute-400 hover:text-white"
                  onClick={(e) => {
                    e.stopPropagation();
                    setEditing(index);
                  }}
                >
                  <Icons.Edit size={11} />
                </button>
              </Tip>
            ) : (
              several && (
                <Tip label="Delete">
                  <button
                    type="button"
                    aria-label="Delete"
                    className="opacity-0 group-hover:opacity-100 text-mute-400 hover:text-danger"
                    onClick={(e) => {
                      e.stopPropagation();
                      onDelete(index);
                    }}
                  >
                    <Icons.X size={11} />
                  </button>
                </Tip>
              )
            )}
          </div>
        );
      })}
      <Tip label="Add bank">
        <button
          type="button"
          aria-label="Add bank"
          data-part="add-bank"
          className="rounded-md border border-dashed border-border px-2 py-1 text-mute-400 hover:text-white"
          onClick={onAdd}
        >
          <Icons.Plus size={12} />
        </button>
      </Tip>
      {menu && (
        <div
          ref={menuBox}
          role="menu"
          data-part="bank-menu"
          className="fixed z-50 min-w-[140px] rounded-md border border-border bg-slate-900 py-1 text-sm shadow-xl"
          style={{ left: menu.x, top: menu.y }}
          onClick={(e) => e.stopPropagation()}
        >
          {[
            ['Rename', () => setEditing(menu.index)],
            ...(several ? [['Delete', () => onDelete(menu.index)] as const] : []),
            ['Cancel', () => undefined],
          ].map(([text, act]) => (
            <button
              key={text as string}
              type="button"
              role="menuitem"
              className={classNames(
                'block w-full px-3 py-1.5 text-left hover:bg-white/10',
                text === 'Delete' ? 'text-danger' : 'text-slate-200',
              )}
              onClick={() => {
                setMenu(null);
                (act as () => void)();
              }}
            >
              {text as string}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
