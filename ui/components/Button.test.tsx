import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Badge } from './Badge';
import { Button } from './Button';
import { SearchInput } from './SearchInput';

afterEach(cleanup);

const BASE =
  'inline-flex items-center justify-center rounded-md font-medium transition-colors transition-shadow ' +
  'focus:outline-none focus:ring-2 disabled:opacity-50 disabled:pointer-events-none';

describe('Button', () => {
  it.each([
    [{}, 'bg-bg-elevated text-slate-200 hover:bg-border border border-border h-8 px-3 text-sm gap-2'],
    [
      { variant: 'primary', size: 'sm' },
      'bg-primary-fill text-white hover:brightness-110 shadow-glow focus:ring-primary/50 h-7 px-2.5 text-xs gap-1.5',
    ],
    [
      { variant: 'ghost', size: 'lg' },
      'bg-transparent text-slate-300 hover:bg-bg-elevated hover:text-white h-10 px-4 text-sm gap-2',
    ],
    [{ variant: 'danger', size: 'icon' }, 'bg-red-600 text-white hover:bg-red-700 h-8 w-8 p-0'],
    [
      { variant: 'outline' },
      'bg-transparent text-slate-200 border border-border hover:bg-bg-elevated h-8 px-3 text-sm gap-2',
    ],
    [{ variant: 'shiny', size: 'xl' }, ''],
    [{ variant: 'toString', size: 'constructor' }, ''],
    [
      { size: 'sm', className: 'h-10 w-full' },
      'bg-bg-elevated text-slate-200 hover:bg-border border border-border h-7 px-2.5 text-xs gap-1.5 h-10 w-full',
    ],
  ])('%j', (props, classes) => {
    render(<Button {...(props as object)}>Go</Button>);
    expect(screen.getByRole('button').className).toBe(classes ? `${BASE} ${classes}` : BASE);
  });

  it('passes other props and the ref to the native button', () => {
    const ref = createRef<HTMLButtonElement>();
    const onClick = vi.fn();
    render(
      <Button ref={ref} title="Install" onClick={onClick}>
        Install
      </Button>,
    );
    fireEvent.click(screen.getByTitle('Install'));
    expect(onClick).toHaveBeenCalledOnce();
    expect(ref.current).toBe(screen.getByRole('button'));
  });
});

describe('SearchInput', () => {
  const INPUT =
    'w-full bg-bg-surface border border-border rounded-md px-3 py-1.5 text-sm text-slate-100 placeholder:text-slate-500 ' +
    'focus:outline-none focus:ring-2 focus:ring-primary/50 focus:border-primary/50 transition-colors';

  it('with an icon: an icon holder and room for it', () => {
    const { container } = render(
      <SearchInput icon={<svg data-testid="icon" />} className="w-72" placeholder="Search…" />,
    );
    const holder = screen.getByTestId('icon').parentElement!;
    expect(holder.className).toBe(
      'absolute left-2.5 top-1/2 -translate-y-1/2 text-slate-500 pointer-events-none',
    );
    expect(screen.getByPlaceholderText('Search…').className).toBe(`${INPUT} pl-8 w-72`);
    expect((container.firstChild as HTMLElement).className).toBe('relative w-full');
  });

  it('without an icon: the input alone, reporting every change', () => {
    const onChange = vi.fn();
    const ref = createRef<HTMLInputElement>();
    const { container } = render(<SearchInput ref={ref} value="" onChange={onChange} />);
    expect(container.querySelectorAll('span')).toHaveLength(0);
    expect(ref.current!.className).toBe(INPUT);
    fireEvent.change(ref.current!, { target: { value: 'ab' } });
    expect(onChange).toHaveBeenCalledOnce();
  });
});

describe('Badge', () => {
  const BADGE =
    'inline-flex items-center gap-1 rounded-full border px-2 py-0.5 text-[10px] font-medium uppercase tracking-wide';
  it.each([
    [undefined, 'bg-bg-elevated text-slate-300 border-border'],
    ['primary', 'bg-primary/20 text-primary-secondary border-primary/30'],
    ['cyan', 'bg-cyan-accent/15 text-cyan-accent border-cyan-accent/30'],
    ['success', 'bg-success/15 text-success border-success/30'],
    ['warning', 'bg-warning/15 text-warning border-warning/30'],
    ['danger', 'bg-danger/15 text-danger border-danger/30'],
    ['violet', ''],
  ])('tone %s', (tone, classes) => {
    render(<Badge tone={tone as 'cyan'}>user</Badge>);
    expect(screen.getByText('user').className).toBe(classes ? `${BADGE} ${classes}` : BADGE);
  });
});
