import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Link from '@mui/material/Link';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { Link as RouterLink } from 'react-router';
import { DocCard, DocsContainer, Hero, Lines } from './DocsParts';

const TOPICS: Array<[string, string]> = [
  ['Inventory tutorial', '/docs/users/#inventory'],
  ['Procurement flow', '/docs/users/#procurement'],
  ['Finance review guide', '/docs/users/#finance'],
  ['Helpdesk handling', '/docs/users/#helpdesk'],
  ['Override file examples', '/docs/developer/#examples'],
];

const FAQ: Array<[string, string]> = [
  ['I cannot see some modules. Why?', 'Module visibility depends on the access assigned to you and on your role. Ask your organisation owner to assign the modules you need.'],
  ['Changes are not visible. What should I do?', 'Save your work, then refresh the page. If it still does not show, check that you saved in the right organisation.'],
  ['Where should new users begin?', 'Start with the user guide: the dashboard tutorial first, then the modules you use every day.'],
];

export default function DocsPage() {
  return (
    <DocsContainer>
      <Hero
        chips={['Documentation Hub', 'Security-safe guidance', 'Practical tutorials']}
        title="Learn the system fast"
        lead="Short tutorials and guides for every module, written for people who use the system every day."
      >
        <Stack direction="row" spacing={2} sx={{ mt: 3 }}>
          <Button variant="contained" component={RouterLink} to="/docs/users/">
            Start user tutorials
          </Button>
          <Button variant="outlined" component={RouterLink} to="/docs/developer/">
            Open developer docs
          </Button>
        </Stack>
        <Typography variant="caption" color="text.secondary" sx={{ display: 'block', mt: 2 }}>
          Tip: begin with the user guide, even if you are a developer.
        </Typography>
      </Hero>
      <DocCard title="Choose your path">
        <Lines
          items={[
            'Users: learn each module step by step in the user guide.',
            'Developers: customise your organisation safely with override files.',
            'Owners: set up members and module access in the Administration panel.',
          ]}
        />
      </DocCard>
      <DocCard title="What this docs hub includes">
        <Lines
          items={[
            'Tutorials for every module',
            'Common mistakes and checklists',
            'Onboarding for new team members',
            'Security-safe content with no secrets or credentials',
          ]}
        />
      </DocCard>
      <Box sx={{ display: 'grid', gap: 3, gridTemplateColumns: { xs: '1fr', md: 'repeat(3, 1fr)' } }}>
        <DocCard title="Step-by-step tutorials">
          <Typography variant="body2">Every module has a short numbered walk-through.</Typography>
        </DocCard>
        <DocCard title="Role-aware guidance">
          <Typography variant="body2">Guides say which role usually does each task.</Typography>
        </DocCard>
        <DocCard title="Fast onboarding">
          <Typography variant="body2">New team members get productive in their first hour.</Typography>
        </DocCard>
      </Box>
      <Box sx={{ display: 'grid', gap: 3, gridTemplateColumns: { xs: '1fr', md: 'repeat(2, 1fr)' } }}>
        <DocCard title="Developer Guide">
          <Typography variant="body2" sx={{ mb: 2 }}>
            Override files, validation and safe editing.
          </Typography>
          <Button variant="outlined" component={RouterLink} to="/docs/developer/">
            Open Developer Docs
          </Button>
        </DocCard>
        <DocCard title="User Guide">
          <Typography variant="body2" sx={{ mb: 2 }}>
            Module-by-module tutorials for daily work.
          </Typography>
          <Button variant="outlined" component={RouterLink} to="/docs/users/">
            Open User Docs
          </Button>
        </DocCard>
      </Box>
      <DocCard title="Popular topics">
        <Stack direction="row" spacing={2} sx={{ flexWrap: 'wrap' }}>
          {TOPICS.map(([label, to]) => (
            <Link key={label} component={RouterLink} to={to}>
              {label}
            </Link>
          ))}
        </Stack>
      </DocCard>
      <DocCard title="Quick Start">
        <Lines
          ordered
          items={['Sign in with your profile.', 'Open the dashboard and look around the menu.', 'Follow the tutorial of the module you use most.']}
        />
      </DocCard>
      <DocCard title="FAQ">
        <Stack spacing={2}>
          {FAQ.map(([q, a]) => (
            <Box key={q}>
              <Typography fontWeight={600}>{q}</Typography>
              <Typography variant="body2" color="text.secondary">
                {a}
              </Typography>
            </Box>
          ))}
        </Stack>
      </DocCard>
      <Typography variant="caption" color="text.secondary">
        Security note: never share passwords, keys or personal data in tickets, messages or screenshots.
      </Typography>
    </DocsContainer>
  );
}
