// The filtered sections of the side menu with their fold-out entries.

import { useEffect, useState } from 'react';
import Badge from '@mui/material/Badge';
import Box from '@mui/material/Box';
import ButtonBase from '@mui/material/ButtonBase';
import Collapse from '@mui/material/Collapse';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { alpha } from '@mui/material/styles';
import ExpandMoreRounded from '@mui/icons-material/ExpandMoreRounded';
import { useLocation, useNavigate } from 'react-router';
import { isMenuPathActive, sectionStartsOpen } from './menuLogic';
import { menuIcon } from './menuIcons';
import type { SideMenuSection } from './menuSections';

/** A count shown on an entry, by the entry's path (waiting join requests on Administration). */
export type MenuBadges = Readonly<Record<string, number>>;

function MenuSectionBlock({ section, badges }: { section: SideMenuSection; badges?: MenuBadges }) {
  const { pathname, search } = useLocation();
  const navigate = useNavigate();
  const anyActive = section.items.some((i) => isMenuPathActive(i.path, pathname, search));
  const [open, setOpen] = useState(() => sectionStartsOpen(section, pathname, search));
  const waiting = section.items.reduce((sum, item) => sum + (badges?.[item.path] ?? 0), 0);
  useEffect(() => {
    if (anyActive) setOpen(true);
  }, [anyActive]);
  return (
    <Box data-testid={`menu-section-${section.id}`}>
      <ButtonBase onClick={() => setOpen((o) => !o)} sx={{ width: '100%', justifyContent: 'space-between', px: 1.5, py: 1, borderRadius: 2 }}>
        <Typography
          variant="caption"
          sx={{ fontWeight: 700, letterSpacing: '0.08em', textTransform: 'uppercase', color: anyActive ? 'primary.dark' : 'text.secondary' }}
        >
          {section.title}
        </Typography>
        <Stack direction="row" spacing={1} alignItems="center">
          {waiting > 0 && !open && (
            <Box
              data-testid="menu-section-waiting"
              sx={{ px: 0.75, borderRadius: 10, bgcolor: 'error.main', fontSize: 11, fontWeight: 700, color: 'error.contrastText' }}
            >
              {waiting}
            </Box>
          )}
          <Box
            data-testid="menu-section-count"
            sx={{ px: 0.75, borderRadius: 10, bgcolor: 'grey.100', fontSize: 11, fontWeight: 600, color: 'text.secondary' }}
          >
            {section.items.length}
          </Box>
          <ExpandMoreRounded fontSize="small" sx={{ transition: 'transform 0.22s', transform: open ? 'rotate(180deg)' : 'none' }} />
        </Stack>
      </ButtonBase>
      <Collapse in={open} timeout={220}>
        <Stack spacing={0.5} sx={{ py: 0.5 }}>
          {section.items.map((item) => {
            const active = isMenuPathActive(item.path, pathname, search);
            return (
              <ButtonBase
                key={item.path}
                data-testid="menu-entry"
                aria-current={active ? 'page' : undefined}
                onClick={() => navigate(item.path)}
                sx={(theme) => ({
                  width: '100%',
                  justifyContent: 'flex-start',
                  gap: 1.25,
                  px: 1,
                  py: 0.5,
                  borderRadius: 2,
                  transition: 'transform 120ms ease',
                  bgcolor: active ? alpha(theme.palette.primary.main, 0.1) : 'transparent',
                  '&:hover': { transform: 'translateX(2px)' },
                })}
              >
                <Box
                  sx={{
                    width: 34,
                    height: 34,
                    borderRadius: 2,
                    display: 'flex',
                    alignItems: 'center',
                    justifyContent: 'center',
                    color: active ? 'primary.main' : 'text.secondary',
                    '& svg': { fontSize: 20 },
                  }}
                >
                  {menuIcon(item.path)}
                </Box>
                <Typography noWrap sx={{ flex: 1, textAlign: 'left', fontSize: '0.875rem', fontWeight: active ? 600 : 500 }}>
                  {item.title}
                </Typography>
                {(badges?.[item.path] ?? 0) > 0 && (
                  <Badge
                    color="error"
                    badgeContent={badges?.[item.path]}
                    data-testid="menu-entry-badge"
                    aria-label={`${badges?.[item.path]} waiting`}
                    sx={{ mr: 1.5, '& .MuiBadge-badge': { position: 'static', transform: 'none' } }}
                  />
                )}
                {active && <Box sx={{ width: 6, height: 6, borderRadius: '50%', bgcolor: 'primary.main', mr: 1 }} />}
              </ButtonBase>
            );
          })}
        </Stack>
      </Collapse>
    </Box>
  );
}

export function SideMenu({ sections, badges }: { sections: SideMenuSection[]; badges?: MenuBadges }) {
  return (
    <Stack spacing={0.5} component="nav" aria-label="Main menu">
      {sections.map((s) => (
        <MenuSectionBlock key={s.id} section={s} badges={badges} />
      ))}
    </Stack>
  );
}
