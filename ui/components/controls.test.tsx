// ToggleSwitch, TabBar, Popover, Tooltip, Marquee and the colour fields.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ColorChannelField, SectionLabel } from './ColorChannelField';
import { Marquee } from './Marquee';
import { Popover } from './Popover';
import { Tab, TabBar } from './TabBar';
import { ToggleSwitch } from './ToggleSwitch';
import { Tip, Tooltip } from './Tooltip';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('ToggleSwitch', () => {
  it.each([
    [false, 'md', 'w-9 h-5', 'h-4 w-4'],
    [true, 'md', 'w-9 h-5', 'h-4 w-4 translate-x-4'],
    [true, 'sm', 'w-7 h-4', 'h-3 w-3 translate-x-3'],
  ] as const)('on=%s size %s', (on, size, track, thumb) => {
    const onChange = vi.fn();
    render(<ToggleSwitch on={on} onChange={onChange} size={size} label="MIDI" />);
    const button = screen.getByRole('switch');
    fireEvent.click(button);
    expect(onChange).toHaveBeenCalledWith(!on);
    const trackEl = button.firstChild as HTMLElement;
    expect(trackEl.className).toContain(track);
    expect((trackEl.firstChild as HTMLElement).className.endsWith(thumb)).toBe(true);
    expect(trackEl.className).toContain(
      on ? 'bg-primary border-primary-secondary' : 'bg-bg-elevated border-border',
    );
    // Ignoring onChange leaves the switch as it was.
    expect(button.getAttribute('aria-checked')).toBe(String(on));
    expect(screen.getByText('MIDI').className).toBe('text-sm text-slate-300');
  });
});

describe('TabBar', () => {
  it('draws one button per tab, skipping falsy entries, and reports every click', () => {
    const onChange = vi.fn();
    const extra = ['midi', 'about'];
    render(
      <TabBar value="audio" onChange={onChange}>
        <Tab value="appearance" label="Appearance" />
        {false}
        <Tab value="audio" label="Audio" />
        {null}
        {extra.map((v) => (
          <Tab key={v} value={v} label={v} />
        ))}
      </TabBar>,
    );
    const tabs = screen.getAllByRole('button');
    expect(tabs.map((t) => t.textContent)).toEqual(['Appearance', 'Audio', 'midi', 'about']);
    expect(tabs[1].className).toContain('text-primary-secondary');
    expect(tabs[1].querySelector('.bg-primary')).not.toBeNull();
    expect(tabs[0].className).toContain('text-slate-400 hover:text-slate-200');
    fireEvent.click(tabs[1]);
    fireEvent.click(tabs[3]);
    expect(onChange.mock.calls).toEqual([['audio'], ['about']]);
  });

  it('renders a lone child unchanged, so a single Tab shows nothing', () => {
    render(
      <TabBar value="a" onChange={() => {}}>
        <Tab value="a" label="A" />
      </TabBar>,
    );
    expect(screen.queryByRole('button')).toBeNull();
  });
});

describe('Popover', () => {
  it('closes on a press outside or Escape anywhere, not on a press inside', () => {
    const onClose = vi.fn();
    render(
      <div>
        <p>elsewhere</p>
        <Popover onClose={onClose}>
          <div className="fixed">menu</div>
        </Popover>
      </div>,
    );
    fireEvent.mouseDown(screen.getByText('menu'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(screen.getByText('elsewhere'), { button: 2 });
    fireEvent.keyDown(screen.getByText('elsewhere'), { key: 'Escape' });
    fireEvent.keyDown(document.body, { key: 'Enter' });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('ignores the press that opened it and drops its listeners when removed', async () => {
    const onClose = vi.fn();
    const opening = new MouseEvent('mousedown', { bubbles: true });
    await new Promise((r) => setTimeout(r, 5));
    const { unmount } = render(<Popover onClose={onClose}>menu</Popover>);
    document.body.dispatchEvent(opening); // its time stamp predates the popover
    expect(onClose).not.toHaveBeenCalled();
    unmount();
    fireEvent.mouseDown(document.body);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('shifts fixed content that would pass the window edges back inside', () => {
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const top = parseFloat(this.style.top) || 0;
      const left = parseFloat(this.style.left) || 0;
      return { top, left, width: 192, height: 100, bottom: top + 100, right: left + 192 } as DOMRect;
    });
    render(
      <Popover onClose={() => {}}>
        <div className="menu" style={{ position: 'fixed', top: 700, left: 900 }}>
          menu
        </div>
      </Popover>,
    );
    // jsdom's window is 1024 x 768: the menu opens upwards from the pointer and moves left.
    expect(screen.getByText('menu').style.translate).toBe('-72px -100px');
  });
});

describe('Tooltip', () => {
  const rect = { top: 200, bottom: 220, left: 100, right: 140, width: 40, height: 20 } as DOMRect;

  it('shows the bubble after its delay on the given side, and hides it on leave', () => {
    vi.useFakeTimers();
    render(
      <Tooltip label="Loop" side="bottom" delay={400}>
        <button>L</button>
      </Tooltip>,
    );
    const wrapper = screen.getByText('L').parentElement!;
    wrapper.getBoundingClientRect = () => rect;
    fireEvent.mouseEnter(wrapper);
    act(() => vi.advanceTimersByTime(399));
    expect(screen.queryByRole('tooltip')).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    const bubble = screen.getByRole('tooltip');
    expect(bubble.textContent).toBe('Loop');
    expect([bubble.style.top, bubble.style.left, bubble.style.transform]).toEqual([
      '228px',
      '120px',
      'translate(-50%, 0)',
    ]);
    fireEvent.mouseLeave(wrapper);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('restarts the full delay when the pointer leaves early, and cancels it when removed', () => {
    vi.useFakeTimers();
    const { unmount } = render(
      <Tooltip label="Cue">
        <span>C</span>
      </Tooltip>,
    );
    const wrapper = screen.getByText('C').parentElement!;
    fireEvent.mouseEnter(wrapper);
    act(() => vi.advanceTimersByTime(200));
    fireEvent.mouseLeave(wrapper);
    fireEvent.mouseEnter(wrapper);
    act(() => vi.advanceTimersByTime(200));
    expect(screen.queryByRole('tooltip')).toBeNull();
    act(() => vi.advanceTimersByTime(50));
    expect(screen.getByRole('tooltip')).not.toBeNull();
    fireEvent.mouseLeave(wrapper);
    fireEvent.mouseEnter(wrapper);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('Tip', () => {
  it('shows on its child itself, whose handlers still run, and goes on a press or with the child', async () => {
    vi.useFakeTimers();
    const own = vi.fn();
    const { rerender } = render(
      <Tip label="Remove">
        <button onMouseDown={own}>x</button>
      </Tip>,
    );
    const show = () => {
      fireEvent.mouseEnter(screen.getByRole('button'));
      act(() => vi.advanceTimersByTime(250));
    };
    show();
    expect(screen.getByRole('tooltip').textContent).toBe('Remove');
    expect(screen.getByRole('button').parentElement).toBe(document.body.firstElementChild);
    fireEvent.mouseDown(screen.getByRole('button'));
    expect(own).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('tooltip')).toBeNull();
    show();
    // The element under the pointer replaced: no leave comes, the bubble goes all the same.
    rerender(
      <Tip label="Remove">
        <a href="#x">x</a>
      </Tip>,
    );
    await act(async () => {});
    expect(screen.queryByRole('tooltip')).toBeNull();
  });
});

describe('Marquee', () => {
  // jsdom has no layout: give the box and the text widths.
  function widths(text: number, box: number) {
    vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockImplementation(() => text);
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(() => box);
  }
  const copies = (c: HTMLElement) => c.querySelectorAll('.inline-block > .inline-block').length;
  const moving = (c: HTMLElement) => c.querySelector('.animate-marquee') !== null;

  it.each([
    [100, 100, false],
    [102, 100, false],
    [103, 100, true],
  ])('text %s px in a %s px box scrolls: %s', (text, box, scrolls) => {
    widths(text, box);
    const { container } = render(<Marquee>Kick Drum</Marquee>);
    expect(moving(container)).toBe(scrolls);
    expect(copies(container)).toBe(scrolls ? 2 : 1);
  });

  it('truncates with an ellipsis when scrolling is off, and starts at once when switched on', () => {
    widths(300, 100);
    const { container, rerender } = render(<Marquee enableScroll={false}>Long title</Marquee>);
    expect((container.firstChild as HTMLElement).className).toBe('truncate');
    rerender(<Marquee enableScroll>Long title</Marquee>);
    expect(moving(container)).toBe(true);
  });

  it('measures again when the text changes', () => {
    const text = vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockImplementation(() => 300);
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(() => 100);
    const { container, rerender } = render(<Marquee>A very long title</Marquee>);
    expect(moving(container)).toBe(true);
    text.mockImplementation(() => 40);
    rerender(<Marquee>Short</Marquee>);
    expect(moving(container)).toBe(false);
  });

  it('does not measure again for the copy it adds itself', async () => {
    widths(300, 100);
    const { container } = render(<Marquee>Overflowing</Marquee>);
    const reads = vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get');
    // Let the first measurement and the copy it adds settle, however slow the machine is.
    await act(() => new Promise((r) => setTimeout(r, 100)));
    reads.mockClear();
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(reads).not.toHaveBeenCalled();
    // A change of its own text inside the box is measured.
    container.querySelector('span')!.append(' more');
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(reads).toHaveBeenCalled();
  });
});

describe('ColorChannelField and SectionLabel', () => {
  it('shows the channel and reports the raw text of every edit', () => {
    const onChange = vi.fn();
    render(<ColorChannelField label="R" value={59} onChange={onChange} />);
    const input = screen.getByLabelText('R') as HTMLInputElement;
    expect([input.type, input.min, input.max, input.value]).toEqual(['number', '0', '255', '59']);
    fireEvent.change(input, { target: { value: '300' } });
    fireEvent.change(input, { target: { value: '' } });
    expect(onChange.mock.calls).toEqual([['300'], ['']]);
    // Controlled: the field goes on showing the channel it is given.
    expect(input.value).toBe('59');
  });

  it('draws the section heading', () => {
    render(<SectionLabel>Playback</SectionLabel>);
    expect(screen.getByText('Playback').className).toBe(
      'text-[9px] font-bold uppercase tracking-[0.1em] text-mute-500',
    );
  });
});
