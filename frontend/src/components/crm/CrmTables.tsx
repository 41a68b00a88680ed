import Chip from '@mui/material/Chip';
import IconButton from '@mui/material/IconButton';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import AddIcon from '@mui/icons-material/Add';
import BusinessIcon from '@mui/icons-material/Business';
import DeleteIcon from '@mui/icons-material/DeleteOutline';
import EditIcon from '@mui/icons-material/EditOutlined';
import MailIcon from '@mui/icons-material/MailOutline';
import PhoneIcon from '@mui/icons-material/PhoneOutlined';
import { formatWholeMoney } from '@/platform/formats';
import { STAGES, firstEmail, firstPhone, stageOf, type ClientGroup, type DealRow } from './crmModel';
import type { ReactNode } from 'react';
import { EmptyRow, TableFrame } from '@/kit';
import { asText, docsOf, numOf, textOf, type Rec as Doc } from '@/platform/bridge/replies';

function Header({ cells, right }: { cells: string[]; right: number }) {
  return (
    <TableHead>
      <TableRow>
        {cells.map((c, i) => (
          <TableCell key={c} align={i >= cells.length - right ? 'right' : 'left'} sx={{ fontWeight: 700 }}>
            {c}
          </TableCell>
        ))}
      </TableRow>
    </TableHead>
  );
}

const dash = (v: unknown) => textOf(v) || '—';

function EditDelete({ onEdit, onDelete }: { onEdit: () => void; onDelete: () => void }) {
  return (
    <>
      <Tooltip title="Edit"><IconButton size="small" onClick={onEdit}><EditIcon fontSize="small" /></IconButton></Tooltip>
      <Tooltip title="Delete"><IconButton size="small" color="error" onClick={onDelete}><DeleteIcon fontSize="small" /></IconButton></Tooltip>
    </>
  );
}

function SearchField({ value, onChange, placeholder }: { value: string; onChange: (v: string) => void; placeholder: string }) {
  return <TextField size="small" fullWidth placeholder={placeholder} value={value} onChange={(e) => onChange(e.target.value)} />;
}

export function ContactsTable({ contacts, pager, search, onSearch, onAddDeal, onEdit, onDelete }: {
  contacts: Doc[];
  pager: ReactNode;
  search: string;
  onSearch: (v: string) => void;
  onAddDeal: (c: Doc) => void;
  onEdit: (c: Doc) => void;
  onDelete: (c: Doc) => void;
}) {
  const shown = contacts;
  return (
    <Stack spacing={2}>
      <SearchField value={search} onChange={onSearch} placeholder="Search contacts…" />
      <TableFrame>
        <Table size="small">
          <Header cells={['Name', 'Company', 'Email', 'Phone', 'Deals', 'Actions']} right={2} />
          <TableBody>
            {shown.length === 0 && <EmptyRow span={6} search={search} matching="contacts">No contacts yet.</EmptyRow>}
            {shown.map((c, i) => (
              <TableRow key={asText(c._id) || i} hover>
                <TableCell sx={{ fontWeight: 700 }}>{textOf(c.name)}</TableCell>
                <TableCell>{dash(c.company)}</TableCell>
                <TableCell>
                  {firstEmail(c) ? <Stack direction="row" spacing={0.5} alignItems="center"><MailIcon fontSize="small" color="action" /><span>{firstEmail(c)}</span></Stack> : '—'}
                </TableCell>
                <TableCell>
                  {firstPhone(c) ? <Stack direction="row" spacing={0.5} alignItems="center"><PhoneIcon fontSize="small" color="action" /><span>{firstPhone(c)}</span></Stack> : '—'}
                </TableCell>
                <TableCell align="right">{docsOf(c.deals).length}</TableCell>
                <TableCell align="right" sx={{ whiteSpace: 'nowrap' }}>
                  <Tooltip title="Add deal"><IconButton size="small" onClick={() => onAddDeal(c)}><AddIcon fontSize="small" /></IconButton></Tooltip>
                  <EditDelete onEdit={() => onEdit(c)} onDelete={() => onDelete(c)} />
                </TableCell>
              </TableRow>
            ))}
          </TableBody>
        </Table>
      </TableFrame>
      {pager}
    </Stack>
  );
}

export function ClientsTable({ groups, pager }: { groups: ClientGroup[]; pager: ReactNode }) {
  const shown = groups;
  return (
    <TableFrame>
      <Table size="small">
        <Header cells={['Client / company', 'Contacts', 'Deals', 'Pipeline', 'Won']} right={4} />
        <TableBody>
          {shown.length === 0 && <EmptyRow span={5}>No client accounts yet. Add contacts with a company name.</EmptyRow>}
          {shown.map((g) => (
            <TableRow key={g.company} hover>
              <TableCell>
                <Stack direction="row" spacing={1} alignItems="center"><BusinessIcon fontSize="small" color="action" /><Typography fontWeight={700} variant="body2">{g.company}</Typography></Stack>
              </TableCell>
              <TableCell align="right">{g.contacts}</TableCell>
              <TableCell align="right">{g.deals}</TableCell>
              <TableCell align="right">{formatWholeMoney(g.pipeline)}</TableCell>
              <TableCell align="right">{formatWholeMoney(g.won)}</TableCell>
            </TableRow>
          ))}
        </TableBody>
      </Table>
      {pager}
    </TableFrame>
  );
}

export function StageChip({ stage }: { stage: unknown }) {
  const s = stageOf(stage);
  return <Chip size="small" variant="outlined" label={s ? s.label : dash(stage)} color={s ? s.chip : 'secondary'} />;
}

export function PipelineTable({ rows, pager, search, onSearch, stage, onStage, onEdit, onDelete }: {
  rows: DealRow[];
  pager: ReactNode;
  search: string;
  onSearch: (v: string) => void;
  stage: string;
  onStage: (v: string) => void;
  onEdit: (r: DealRow) => void;
  onDelete: (r: DealRow) => void;
}) {
  const shown = rows;
  return (
    <Stack spacing={2}>
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
        <SearchField value={search} onChange={onSearch} placeholder="Search deals…" />
        <TextField select size="small" label="Stage" value={stage} onChange={(e) => onStage(e.target.value)} sx={{ minWidth: 180 }}>
          <MenuItem value="all">All stages</MenuItem>
          {STAGES.map((s) => <MenuItem key={s.id} value={s.id}>{s.label}</MenuItem>)}
        </TextField>
      </Stack>
      <TableFrame>
        <Table size="small">
          <Header cells={['Deal', 'Contact', 'Client', 'Stage', 'Value', 'Probability', 'Actions']} right={3} />
          <TableBody>
            {shown.length === 0 && <EmptyRow span={7} search={search} matching="deals">No deals in the pipeline.</EmptyRow>}
            {shown.map((r, i) => (
              <TableRow key={`${r.contactId}-${r.dealId}-${i}`} hover>
                <TableCell sx={{ fontWeight: 700 }}>{textOf(r.name)}</TableCell>
                <TableCell>{dash(r.contactName)}</TableCell>
                <TableCell>{dash(r.company)}</TableCell>
                <TableCell><StageChip stage={r.stage} /></TableCell>
                <TableCell align="right">{formatWholeMoney(numOf(r.value))}</TableCell>
                <TableCell align="right">{numOf(r.probability)}%</TableCell>
                <TableCell align="right" sx={{ whiteSpace: 'nowrap' }}>
                  <EditDelete onEdit={() => onEdit(r)} onDelete={() => onDelete(r)} />
                </TableCell>
              </TableRow>
            ))}
          </TableBody>
        </Table>
      </TableFrame>
      {pager}
    </Stack>
  );
}
