import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import Dialog from '@mui/material/Dialog';
import { MenuScroll } from './SideDrawer';

describe('side menu scroll bar', () => {
  it('scrolls the menu, and takes its scroll bar away while a dialog covers the page', () => {
    const page = (open: boolean) => (
      <>
        <MenuScroll>Menu</MenuScroll>
        <Dialog open={open}>Dialog</Dialog>
      </>
    );
    const { rerender } = render(page(false));
    expect(getComputedStyle(screen.getByTestId('side-menu-scroll')).overflowY).toBe('auto');
    rerender(page(true));
    expect(getComputedStyle(screen.getByTestId('side-menu-scroll')).overflowY).toBe('hidden');
  });
});
