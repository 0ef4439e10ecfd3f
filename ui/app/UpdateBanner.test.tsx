import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UpdateBanner } from './UpdateBanner';
import { installRefusal } from './startupUpdate';

vi.mock('@shell/process', () => ({ relaunch: vi.fn() }));
vi.mock('@shell/notification', () => ({}));
vi.mock('@shell/updater', () => ({ check: vi.fn() }));

const REFUSAL = "Halvix was installed by the system's package manager and must be updated through it.";

afterEach(cleanup);

describe('UpdateBanner', () => {
  it('offers Install for a found update, and a refusal in its place once Install was refused', () => {
    const onInstall = vi.fn();
    const { rerender } = render(
      <UpdateBanner version="9.9.9" installing={false} onInstall={onInstall} onDismiss={() => {}} />,
    );
    fireEvent.click(screen.getByRole('button', { name: /Install/ }));
    expect(onInstall).toHaveBeenCalledTimes(1);

    rerender(
      <UpdateBanner
        version="9.9.9"
        installing={false}
        note={REFUSAL}
        onInstall={onInstall}
        onDismiss={() => {}}
      />,
    );
    expect(screen.getByRole('status').textContent).toBe(REFUSAL);
    expect(screen.queryByRole('button', { name: /Install/ })).toBeNull();
    expect(screen.getByText('v9.9.9')).toBeTruthy();
    expect(screen.getByLabelText('Dismiss')).toBeTruthy();
  });
});

describe('installRefusal', () => {
  it.each([
    ['the package manager refusal as the updater rejects with it', REFUSAL, REFUSAL],
    ['the same text inside an Error', new Error(REFUSAL), REFUSAL],
    ['a failed download', 'the update was not installed: could not fetch the package', null],
    ['a bad signature', new Error('the update was not installed: the signature does not verify'), null],
  ])('%s', (_what, error, shown) => {
    expect(installRefusal(error)).toBe(shown);
  });
});
