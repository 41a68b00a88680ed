import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';

export interface SettingsSection {
  id: string;
  title: string;
  description?: string;
  content: ReactNode;
}

/** A settings heading and its sections one under another. */
export function SettingsFrame({ icon, title, description, sections }: { icon: ReactNode; title: string; description: string; sections: SettingsSection[] }) {
  return (
    <Box>
      <Stack direction="row" spacing={1.5} alignItems="center" sx={{ mb: 2 }}>
        <Box sx={{ color: 'primary.main', display: 'flex' }}>{icon}</Box>
        <Box>
          <Typography variant="h6" fontWeight={700}>
            {title}
          </Typography>
          <Typography variant="body2" color="text.secondary">
            {description}
          </Typography>
        </Box>
      </Stack>
      <Stack spacing={2}>
        {sections.map((s) => (
          <Card key={s.id} variant="outlined" data-testid={`settings-${s.id}`}>
            <CardContent>
              <Typography fontWeight={700}>{s.title}</Typography>
              {s.description ? (
                <Typography variant="body2" color="text.secondary" sx={{ mb: 2 }}>
                  {s.description}
                </Typography>
              ) : null}
              {s.content}
            </CardContent>
          </Card>
        ))}
      </Stack>
    </Box>
  );
}
