import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Dropdown, MenuItem, MenuSeparator } from './Dropdown';

afterEach(cleanup);

// jsdom lays nothing out: a menu is 192 x 120 px where its style puts it, plus its 4 px top margin;
// jsdom's window is 1024 x 768.
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const top = parseFloat(this.style.top) + 4 || 0;
    const left = parseFloat(this.style.left) || 0;
    return { top, left, width: 192, height: 120, bottom: top + 120, right: left + 192 } as DOMRect;
  });
});
afterEach(() => vi.restoreAllMocks());

function setup(props: Partial<React.ComponentProps<typeof Dropdown>> = {}, onEdit = vi.fn()) {
  render(
    <div>
      <p>outside</p>
      <Dropdown trigger={(open) => <button>{open ? 'open' : 'closed'}</button>} {...props}>
        {(close) => (
          <>
            <div>Header</div>
            <MenuItem onClick={onEdit}>Edit Pad</MenuItem>
            <MenuSeparator />
            <MenuItem danger>Clear Pad</MenuItem>
            <span onClick={close}>custom</span>
          </>
        )}
      </Dropdown>
    </div>,
  );
  return {
    trigger: () => screen.getByRole('button', { name: /open|closed/ }),
    menu: () => screen.queryByText('Header')?.parentElement,
  };
}

function placeTrigger(rect: Partial<DOMRect>) {
  const box = screen.getByRole('button', { name: /open|closed/ }).parentElement!;
  box.getBoundingClientRect = () =>
    ({ top: 0, bottom: 0, left: 0, right: 0, width: 0, height: 0, ...rect }) as DOMRect;
}

describe('Dropdown', () => {
  it('opens below a right-aligned click trigger and toggles on the same event', () => {
    const { trigger, menu } = setup();
    placeTrigger({ top: 100, bottom: 128, left: 220, right: 300, width: 80, height: 28 });
    fireEvent.click(trigger());
    expect(trigger().textContent).toBe('open');
    expect(menu()!.className).toBe(
      'fixed z-[9999] mt-1 min-w-[12rem] surface shadow-xl py-1 animate-fade-in',
    );
    expect(menu()!.style.top).toBe('132px');
    expect(menu()!.style.left).toBe('108px');
    fireEvent.click(trigger());
    expect(menu()).toBeUndefined();
  });

  it('opens at the pointer for a right click, which a left click does not touch', () => {
    const { trigger, menu } = setup({ triggerEvent: 'contextmenu' });
    const event = fireEvent.contextMenu(trigger(), { clientX: 500, clientY: 200 });
    expect(event).toBe(false); // the webview's own menu is cancelled
    expect([menu()!.style.left, menu()!.style.top]).toEqual(['320px', '200px']);
    fireEvent.click(trigger());
    expect(menu()).toBeDefined();
    fireEvent.contextMenu(trigger(), { clientX: 10, clientY: 10 });
    expect(menu()).toBeUndefined();
  });

  it('opens upwards near the bottom edge and stays inside the window', () => {
    const { trigger, menu } = setup();
    placeTrigger({ top: 700, bottom: 728, left: 40, right: 120, width: 80, height: 28 });
    fireEvent.click(trigger());
    // Its bottom 8 px above the trigger; its left edge pulled in from -72 to 4 px.
    expect([menu()!.style.top, menu()!.style.left]).toEqual(['568px', '4px']);
  });

  it('keeps a right-click menu above the pointer near the bottom edge', () => {
    const { trigger, menu } = setup({ triggerEvent: 'contextmenu', align: 'left' });
    fireEvent.contextMenu(trigger(), { clientX: 960, clientY: 740 });
    // Bottom 4 px above the pointer; right edge 4 px inside the window.
    expect([menu()!.style.top, menu()!.style.left]).toEqual(['612px', '828px']);
  });

  it('closes on a press outside but not inside, and never on Escape', () => {
    const { trigger, menu } = setup({ align: 'left' });
    fireEvent.click(trigger());
    fireEvent.mouseDown(screen.getByText('Header'));
    fireEvent.mouseDown(trigger());
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(menu()).toBeDefined();
    fireEvent.mouseDown(screen.getByText('outside'), { button: 2 });
    expect(menu()).toBeUndefined();
  });

  it('runs an entry its handler, then closes; other parts of the menu keep it open', () => {
    const onEdit = vi.fn(() => expect(screen.queryByText('Header')).not.toBeNull());
    const { trigger, menu } = setup({}, onEdit);
    fireEvent.click(trigger());
    fireEvent.click(screen.getByText('Header'));
    expect(menu()).toBeDefined();
    fireEvent.click(screen.getByText('Edit Pad'));
    expect(onEdit).toHaveBeenCalledOnce();
    expect(menu()).toBeUndefined();
    fireEvent.click(trigger());
    fireEvent.click(screen.getByText('custom'));
    expect(menu()).toBeUndefined();
  });

  it('stays closed for an unknown trigger event', () => {
    const { trigger, menu } = setup({ triggerEvent: 'dblclick' as 'click' });
    fireEvent.click(trigger());
    fireEvent.contextMenu(trigger());
    expect(menu()).toBeUndefined();
  });

  it('removes its document listener when it unmounts open', () => {
    const remove = vi.spyOn(document, 'removeEventListener');
    const { trigger } = setup();
    fireEvent.click(trigger());
    act(
      () => document.body.firstChild && render(<></>, { container: document.body.firstChild as HTMLElement }),
    );
    expect(remove).toHaveBeenCalledWith('mousedown', expect.any(Function));
    remove.mockRestore();
  });
});

describe('MenuItem and MenuSeparator', () => {
  it('draw their classes', () => {
    render(
      <>
        <MenuItem icon={<svg data-testid="i" />} className="extra">
          Plain
        </MenuItem>
        <MenuItem danger>Danger</MenuItem>
        <MenuSeparator />
      </>,
    );
    const plain = screen.getByText('Plain');
    expect(plain.hasAttribute('data-close')).toBe(true);
    expect(plain.className).toBe(
      'w-full text-left px-3 py-1.5 text-sm flex items-center gap-2 transition-colors text-slate-200 hover:bg-bg-elevated extra',
    );
    expect(plain.firstChild).toBe(screen.getByTestId('i'));
    expect(screen.getByText('Danger').className).toContain('text-danger hover:bg-danger/15');
    expect(document.querySelector('.my-1.h-px.bg-border')).not.toBeNull();
  });
});
