import Accordion from '@mui/material/Accordion';
import AccordionDetails from '@mui/material/AccordionDetails';
import AccordionSummary from '@mui/material/AccordionSummary';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Link from '@mui/material/Link';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import ExpandMoreRounded from '@mui/icons-material/ExpandMoreRounded';
import { Link as RouterLink } from 'react-router';
import { DocCard, DocsContainer, Hero, Lines } from './DocsParts';
import { useHashScroll } from './useHashScroll';

const THEME_EXAMPLE = {
  brand: { name: 'Varkona', logoUrl: '/logo.png' },
  palette: { primary: '#0AA775', secondary: '#1976d2' },
  shape: { borderRadius: 12 },
  typography: { fontFamily: 'Inter, system-ui, sans-serif' },
};
const NAVIGATION_EXAMPLE = {
  sections: [{ id: 'system', title: 'System', items: [{ id: 'dev', title: 'Developer Overrides', path: '/admin/dev', enabled: true }] }],
};
const DASHBOARD_EXAMPLE = { cards: { stats: true, quickNavigation: true, topRef: true } };
const TEMPLATE_EXAMPLE = 'Invoice {{invoiceNumber}}\nCustomer: {{customerName}}\nTotal: {{total}}';
const WORKFLOW_EXAMPLE = {
  invoiceApproval: { rules: [{ id: 'highAmount', when: { gt: ['amount', 5000] }, requireRole: 'FinanceManager' }] },
};

function Code({ children }: { children: string }) {
  return (
    <Box component="pre" sx={{ p: 2, borderRadius: 2, bgcolor: 'grey.100', overflowX: 'auto', fontSize: 13, m: 0 }}>
      {children}
    </Box>
  );
}

const json = (value: unknown) => JSON.stringify(value, null, 2);

export default function DeveloperDocsPage() {
  useHashScroll();
  return (
    <DocsContainer>
      <Hero
        chips={['Developer Guide', 'Security-aware', 'Override-driven customization']}
        title="Customize safely, ship faster"
        lead="Change your organisation's theme, navigation, templates and workflows with override files."
      >
        <Stack spacing={2} sx={{ mt: 3 }}>
          <Box>
            <Button variant="outlined" component={RouterLink} to="/docs/users/">
              Open User Tutorials
            </Button>
          </Box>
          <Alert severity="info">The override editor is opened manually from the developer route (/admin/dev).</Alert>
        </Stack>
      </Hero>
      <DocCard title="Quick start checklist">
        <Lines ordered items={['Open the editor and pick a file in the tree.', 'Edit the file and validate it.', 'Save and verify the change in the app.']} />
      </DocCard>
      <DocCard title="Capability overview">
        <Lines
          items={[
            'A code editor with syntax-aware editing and tabs',
            'A tree-based file explorer',
            'JSON formatting and validation feedback',
            "A sandboxed terminal for the company's override files",
          ]}
        />
      </DocCard>
      <DocCard title="Popular developer topics">
        <Stack direction="row" sx={{ flexWrap: 'wrap', gap: 2 }}>
          <Link href="#where-to-edit">Where to edit</Link>
          <Link href="#file-types">File types</Link>
          <Link href="#examples">Config examples</Link>
          <Link href="#validation-safety">Validation & safety</Link>
          <Link href="#troubleshooting">Troubleshooting</Link>
        </Stack>
      </DocCard>
      <DocCard title="Where to edit" id="where-to-edit">
        <Typography variant="body2">
          The editor is reached from the developer route by users with the right role. Changes apply to your own organisation only.
        </Typography>
      </DocCard>
      <DocCard title="File browser and editor controls">
        <Lines
          items={[
            'The folder and file tree on the left',
            'Tabs for the open files',
            'Format, Save and Save All',
            'Deleting an override returns the file to the default',
          ]}
        />
      </DocCard>
      <DocCard title="What you can modify (file types)" id="file-types">
        <Lines
          items={[
            'ui/*.json: theming, navigation and the dashboard layout',
            'templates/**/*.hbs: UI and e-mail templates with double-brace placeholders',
            'workflows/*.json: workflow rules',
            '.txt and other plain text: stored as plain text',
          ]}
        />
        <Typography variant="body2" sx={{ mt: 1 }}>
          Only the parts of the application that read an override change.
        </Typography>
      </DocCard>
      <DocCard title="Example: ui/theme.json" id="examples">
        <Code>{json(THEME_EXAMPLE)}</Code>
      </DocCard>
      <DocCard title="Example: ui/navigation.json">
        <Code>{json(NAVIGATION_EXAMPLE)}</Code>
      </DocCard>
      <DocCard title="Example: ui/dashboard.layout.json">
        <Code>{json(DASHBOARD_EXAMPLE)}</Code>
      </DocCard>
      <DocCard title="Example: templates">
        <Code>{TEMPLATE_EXAMPLE}</Code>
      </DocCard>
      <DocCard title="Example: workflows">
        <Code>{json(WORKFLOW_EXAMPLE)}</Code>
      </DocCard>
      <DocCard title="Validation and safety" id="validation-safety">
        <Typography variant="body2">
          JSON files are validated on save and are not saved when invalid. The terminal only inspects the company's override files.
        </Typography>
      </DocCard>
      <DocCard title="Editing workflow (recommended)">
        <Lines
          ordered
          items={[
            'Pick the file in the tree.',
            'Make a small change.',
            'Format and validate it.',
            'Save and check the result in the app.',
            'Delete the override to fall back to the default if needed.',
          ]}
        />
      </DocCard>
      <DocCard title="Troubleshooting" id="troubleshooting">
        <Lines items={['Save, then refresh the page.', 'Fix the JSON syntax the validator reports.', 'Re-create an override you deleted by mistake.']} />
      </DocCard>
      <Accordion defaultExpanded={false}>
        <AccordionSummary expandIcon={<ExpandMoreRounded />}>
          <Typography fontWeight={600}>Developer FAQ</Typography>
        </AccordionSummary>
        <AccordionDetails>
          <Stack spacing={1}>
            <Typography variant="body2">
              <strong>Who can edit overrides?</strong> Users with the developer role in their organisation.
            </Typography>
            <Typography variant="body2">
              <strong>Do overrides affect other companies?</strong> No, each company has its own files.
            </Typography>
            <Typography variant="body2">
              <strong>How do I undo a change?</strong> Delete the override; the default comes back.
            </Typography>
          </Stack>
        </AccordionDetails>
      </Accordion>
    </DocsContainer>
  );
}
