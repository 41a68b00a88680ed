// Small building blocks shared by the documentation pages.

import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Container from '@mui/material/Container';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { BackToApp } from '@/components/back-to-app/BackToApp';

export function DocsContainer({ children }: { children: ReactNode }) {
  return (
    <Box sx={{ minHeight: '100vh', bgcolor: 'background.default' }}>
      <Container maxWidth="lg" sx={{ py: 4 }}>
        <Stack spacing={3}>
          <BackToApp />
          {children}
        </Stack>
      </Container>
    </Box>
  );
}

export function Hero({ chips, title, lead, children }: { chips: string[]; title: string; lead: string; children?: ReactNode }) {
  return (
    <Card sx={{ p: 4 }}>
      <Stack direction="row" spacing={1} sx={{ flexWrap: 'wrap', mb: 2 }}>
        {chips.map((c) => (
          <Chip key={c} label={c} />
        ))}
      </Stack>
      <Typography variant="h3" component="h1">
        {title}
      </Typography>
      <Typography color="text.secondary" sx={{ mt: 1 }}>
        {lead}
      </Typography>
      {children}
    </Card>
  );
}

export function DocCard({ title, id, children }: { title: string; id?: string; children: ReactNode }) {
  return (
    <Card id={id} sx={{ p: 3, scrollMarginTop: 16 }}>
      <Typography variant="h5" component="h2" sx={{ mb: 1 }}>
        {title}
      </Typography>
      {children}
    </Card>
  );
}

export function Lines({ items, ordered = false }: { items: ReactNode[]; ordered?: boolean }) {
  return (
    <Box component={ordered ? 'ol' : 'ul'} sx={{ m: 0, pl: 3 }}>
      {items.map((item, i) => (
        <li key={i}>
          <Typography variant="body2">{item}</Typography>
        </li>
      ))}
    </Box>
  );
}
