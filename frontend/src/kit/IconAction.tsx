// An icon-only button with its tooltip. The tooltip's text is the button's
// accessible name too, and the tooltip still shows while the button is
// disabled (it then hangs on a wrapper that holds no name of its own).
import type { ReactNode } from 'react';
import IconButton, { type IconButtonProps } from '@mui/material/IconButton';
import Tooltip from '@mui/material/Tooltip';

export interface IconActionProps extends Omit<IconButtonProps, 'title' | 'aria-label' | 'children'> {
  /** The tooltip, and the name a screen reader says. */
  title: string;
  children: ReactNode;
}

export function IconAction({ title, children, ...button }: IconActionProps) {
  return (
    <Tooltip title={title} describeChild>
      <span>
        <IconButton aria-label={title} {...button}>
          {children}
        </IconButton>
      </span>
    </Tooltip>
  );
}
