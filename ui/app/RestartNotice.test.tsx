import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { RestartNotice } from './RestartNotice';

afterEach(cleanup);

describe('RestartNotice', () => {
  it('says the interface was restarted on a page the shell reloaded, until dismissed', () => {
    render(<RestartNotice restart={{ reason: 'crashed' }} />);
    expect(screen.getByRole('status').textContent).toContain('The interface was restarted');
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('shows nothing on an ordinary load', () => {
    render(<RestartNotice />);
    expect(screen.queryByRole('status')).toBeNull();
  });
});
