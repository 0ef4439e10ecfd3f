import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DialogHost, useDialog } from './Dialog';

const panel = () => document.querySelector('[role="dialog"]') as HTMLElement | null;

afterEach(() => {
  cleanup();
  useDialog.setState({ open: false, content: null, title: '', onClose: undefined });
});

describe('DialogHost', () => {
  it('draws nothing while closed, and a 28rem panel with header for a plain request', () => {
    render(<DialogHost />);
    expect(panel()).toBeNull();
    act(() => useDialog.getState().show({ title: 'Hello', content: <p>Body</p> }));
    expect(panel()!.className).toContain('max-w-md');
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Hello');
    expect(screen.getByLabelText('Close')).toBeTruthy();
    expect(screen.getByText('Body').parentElement!.className).toContain('p-5');
    expect(panel()!.querySelector('p.text-sm.text-slate-400')).toBeNull();
  });

  it('a small headerless request shows its content alone, unpadded', () => {
    render(<DialogHost />);
    act(() =>
      useDialog.getState().show({ title: 'T', content: <span>Only</span>, size: 'sm', hideHeader: true }),
    );
    expect(panel()!.className).toContain('max-w-sm');
    expect(screen.queryByRole('heading')).toBeNull();
    expect(screen.queryByLabelText('Close')).toBeNull();
    expect(screen.getByText('Only').parentElement!.className).toBe('max-h-[70vh] overflow-y-auto');
  });

  it.each([
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
    ['the backdrop', () => fireEvent.click(document.querySelector('[data-dialog-backdrop]')!)],
    ['the close button', () => fireEvent.click(screen.getByLabelText('Close'))],
  ])('%s closes and runs onClose once; a click in the panel does not', (_what, act1) => {
    render(<DialogHost />);
    const onClose = vi.fn();
    act(() => useDialog.getState().show({ title: 'T', description: 'D', content: 'x', onClose }));
    fireEvent.click(panel()!);
    expect(panel()).not.toBeNull();
    act(act1);
    expect(panel()).toBeNull();
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(useDialog.getState()).toMatchObject({ open: false, title: '', content: null, hideHeader: false });
  });

  it('Escape still reaches the page', () => {
    render(<DialogHost />);
    const other = vi.fn();
    window.addEventListener('keydown', other);
    act(() => useDialog.getState().show({ title: 'T', content: 'x' }));
    fireEvent.keyDown(window, { key: 'Escape' });
    window.removeEventListener('keydown', other);
    expect(other).toHaveBeenCalledTimes(1);
    expect(other.mock.calls[0][0].defaultPrevented).toBe(false);
  });

  it('a second show replaces every member without the first onClose', () => {
    const first = vi.fn();
    const second = vi.fn();
    useDialog
      .getState()
      .show({ title: 'A', description: 'a', content: 'x', size: 'xl', hideHeader: true, onClose: first });
    useDialog.getState().show({ title: 'B', content: 'y', onClose: second });
    expect(useDialog.getState()).toMatchObject({
      title: 'B',
      description: undefined,
      size: undefined,
      hideHeader: undefined,
    });
    useDialog.getState().close();
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
  });

  it('an onClose that throws leaves the dialog open', () => {
    useDialog.getState().show({
      title: 'A',
      content: 'x',
      onClose: () => {
        throw new Error('no');
      },
    });
    expect(() => useDialog.getState().close()).toThrow('no');
    expect(useDialog.getState().open).toBe(true);
  });
});
