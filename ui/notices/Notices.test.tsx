import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NoticeHost, SUCCESS_NOTICE_MS, notify, useNotices } from './Notices';

const shown = () => [...document.querySelectorAll('[data-notice]')].map((n) => n.getAttribute('data-notice'));

beforeEach(() => {
  vi.useFakeTimers();
  useNotices.setState({ notices: [] });
  render(<NoticeHost />);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('notices', () => {
  it('a success leaves by itself; a warning and an error stay until dismissed', () => {
    act(() => {
      notify({ tone: 'error', title: 'Scene not saved', lines: ['Read-only file system (os error 30)'] });
      notify({ tone: 'success', title: 'Scene saved', lines: ['/shows/show.halvix'] });
      notify({ tone: 'warning', title: 'Scene saved without 1 sound', lines: [] });
    });
    expect(shown()).toEqual(['error', 'success', 'warning']);

    act(() => vi.advanceTimersByTime(SUCCESS_NOTICE_MS - 1));
    expect(shown()).toEqual(['error', 'success', 'warning']);
    act(() => vi.advanceTimersByTime(1));
    expect(shown()).toEqual(['error', 'warning']);

    act(() => vi.advanceTimersByTime(60 * 60 * 1000));
    expect(shown()).toEqual(['error', 'warning']);
    for (const title of ['Scene not saved', 'Scene saved without 1 sound']) {
      const notice = screen.getByText(title).closest('[data-notice]')!;
      act(() => fireEvent.click(notice.querySelector('button[aria-label="Dismiss"]')!));
    }
    expect(shown()).toEqual([]);
  });

  it('each success keeps its own time, and one dismissed early is not taken for another', () => {
    act(() => notify({ tone: 'success', title: 'First', lines: [] }));
    act(() => vi.advanceTimersByTime(SUCCESS_NOTICE_MS / 2));
    act(() => {
      fireEvent.click(screen.getByLabelText('Dismiss'));
      notify({ tone: 'success', title: 'Second', lines: [] });
    });
    act(() => vi.advanceTimersByTime(SUCCESS_NOTICE_MS / 2));
    expect(screen.getByText('Second')).toBeTruthy();
    act(() => vi.advanceTimersByTime(SUCCESS_NOTICE_MS / 2));
    expect(shown()).toEqual([]);
  });
});
