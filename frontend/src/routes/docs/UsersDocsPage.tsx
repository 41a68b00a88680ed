import { useState } from 'react';
import Accordion from '@mui/material/Accordion';
import AccordionDetails from '@mui/material/AccordionDetails';
import AccordionSummary from '@mui/material/AccordionSummary';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Link from '@mui/material/Link';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import ExpandMoreRounded from '@mui/icons-material/ExpandMoreRounded';
import MenuBookRounded from '@mui/icons-material/MenuBookRounded';
import { DocCard, DocsContainer, Hero, Lines } from './DocsParts';
import { USER_TUTORIALS } from './userTutorials';
import { useHashScroll } from './useHashScroll';

export default function UsersDocsPage() {
  useHashScroll();
  const [open, setOpen] = useState<Set<string>>(() => new Set(['inventory']));
  const toggle = (id: string) =>
    setOpen((prev) => {
      const next = new Set(prev);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  return (
    <DocsContainer>
      <Hero
        chips={['User Tutorials', 'Module-by-module learning', 'Security-safe guidance']}
        title="Master daily operations faster"
        lead="One short tutorial per module: what it is for, how to use it and what to avoid."
      >
        <Stack direction="row" spacing={2} sx={{ mt: 3 }}>
          <Button variant="contained" href="#inventory">
            Start with inventory
          </Button>
          <Button variant="outlined" href="#dashboard">
            Open module index
          </Button>
        </Stack>
      </Hero>
      <DocCard title="Before you start">
        <Typography variant="body2" sx={{ mb: 1 }}>
          What you see depends on your access.
        </Typography>
        <Lines
          items={[
            'Menus show only the modules you can open.',
            'Owners usually have all modules; other users have the modules assigned to them.',
            'Screens may differ slightly from company to company.',
          ]}
        />
      </DocCard>
      <DocCard title="Quick module index">
        <Typography variant="body2" sx={{ mb: 1 }}>
          Jump directly to a tutorial section:
        </Typography>
        <Stack direction="row" sx={{ flexWrap: 'wrap', gap: 2 }}>
          {USER_TUTORIALS.map((tut) => (
            <Link key={tut.id} href={`#${tut.id}`}>
              {tut.title}
            </Link>
          ))}
        </Stack>
      </DocCard>
      {USER_TUTORIALS.map((tut) => (
        <Accordion key={tut.id} id={tut.id} expanded={open.has(tut.id)} onChange={() => toggle(tut.id)} sx={{ scrollMarginTop: 16 }}>
          <AccordionSummary expandIcon={<ExpandMoreRounded />}>
            <Stack direction="row" spacing={2} alignItems="center">
              <MenuBookRounded color="primary" />
              <Box>
                <Typography fontWeight={600}>{tut.title}</Typography>
                <Typography variant="body2" color="text.secondary">
                  {tut.summary}
                </Typography>
              </Box>
            </Stack>
          </AccordionSummary>
          <AccordionDetails>
            <Typography variant="body2" sx={{ mb: 2 }}>
              <strong>When to use:</strong> {tut.whenToUse}
            </Typography>
            <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr', md: 'repeat(2, 1fr)' } }}>
              <Box>
                <Typography variant="subtitle2">What you can do</Typography>
                <Lines items={tut.canDo} />
              </Box>
              <Box>
                <Typography variant="subtitle2">Quick tutorial</Typography>
                <Lines ordered items={tut.steps} />
              </Box>
              <Box>
                <Typography variant="subtitle2">Common mistakes to avoid</Typography>
                <Lines items={tut.mistakes} />
              </Box>
              <Box>
                <Typography variant="subtitle2">Best-practice checklist</Typography>
                <Lines items={tut.checklist} />
              </Box>
            </Box>
          </AccordionDetails>
        </Accordion>
      ))}
      <Box sx={{ display: 'grid', gap: 3, gridTemplateColumns: { xs: '1fr', md: 'repeat(2, 1fr)' } }}>
        <DocCard title="Admin module (owner only)">
          <Typography variant="body2">Administration is for organisation owners: user management and module access.</Typography>
        </DocCard>
        <DocCard title="Requesting changes">
          <Lines
            items={[
              'Say what you want to change and why.',
              'Name the module and the screen.',
              'Describe what you expected to see.',
              'Never put passwords or other secrets in tickets or messages.',
            ]}
          />
        </DocCard>
        <DocCard title="Overrides and customization (user view)">
          <Typography variant="body2">
            Per-company branding, navigation, templates and workflows affect only your own organisation.
          </Typography>
        </DocCard>
        <DocCard title="Security note">
          <Typography variant="body2">Developer tools are role-protected and not open to every user.</Typography>
        </DocCard>
      </Box>
    </DocsContainer>
  );
}
