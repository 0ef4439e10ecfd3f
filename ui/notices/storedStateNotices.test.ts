import { describe, expect, it } from 'vitest';
import { savingHealth, showStoredNotices } from './storedStateNotices';
import { useNotices } from './Notices';

describe('the failing-writes notice', () => {
  it('shows while writes fail, follows a new reason and goes once a write succeeds', () => {
    useNotices.setState({ notices: [] });
    const health = savingHealth(useNotices.getState());
    const shown = () => useNotices.getState().notices.map((n) => [n.tone, n.title, n.lines[0]]);
    health(null);
    expect(shown()).toEqual([]);
    health('database or disk is full');
    health('database or disk is full');
    expect(shown()).toEqual([
      ['error', 'Changes are not being saved', 'Writing the stored state fails: database or disk is full.'],
    ]);
    health('disk I/O error');
    expect(shown()).toEqual([
      ['error', 'Changes are not being saved', 'Writing the stored state fails: disk I/O error.'],
    ]);
    health(null);
    expect(shown()).toEqual([]);
  });
});

describe('the notices of a start', () => {
  it('names one damaged value alone, and several in one notice so none is pushed out', () => {
    useNotices.setState({ notices: [] });
    const one = (store: string) => ({
      title: `The ${store} could not be read and started empty`,
      lines: ['Kept.'],
    });
    const titles = () => useNotices.getState().notices.map((n) => [n.tone, n.title, ...n.lines]);
    showStoredNotices([], [one('library')], useNotices.getState());
    expect(titles()).toEqual([['error', 'The library could not be read and started empty', 'Kept.']]);

    useNotices.setState({ notices: [] });
    const stores = ['library', 'pads', 'scenes', 'settings', 'layout', 'cues'];
    showStoredNotices(
      [{ title: 'The stored state could not be read', lines: ['The file was empty.'] }],
      stores.map(one),
      useNotices.getState(),
    );
    expect(titles()).toEqual([
      ['error', 'The stored state could not be read', 'The file was empty.'],
      [
        'error',
        '6 stored values could not be read',
        ...stores.map((s) => `The ${s} could not be read and started empty. Kept.`),
      ],
    ]);
  });
});
