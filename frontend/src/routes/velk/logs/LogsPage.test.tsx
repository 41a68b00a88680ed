import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import LogsPage from './LogsPage';

afterEach(cleanup);

describe('logs page', () => {
  it('shows the name placeholder standing still, not pulsing for as long as the page is open', () => {
    render(<LogsPage />);
    const placeholder = screen.getByTestId('logs-name-placeholder');
    expect(placeholder.className).toContain('MuiSkeleton-text');
    expect(placeholder.className).not.toMatch(/MuiSkeleton-(pulse|wave)/);
  });
});
