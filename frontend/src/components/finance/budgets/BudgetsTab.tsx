// Budget management: budgets against what was spent, analytics and variance.
import { useCallback, useEffect, useMemo, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Chip from '@mui/material/Chip';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import FormControlLabel from '@mui/material/FormControlLabel';
import IconButton from '@mui/material/IconButton';
import InputAdornment from '@mui/material/InputAdornment';
import Menu from '@mui/material/Menu';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Switch from '@mui/material/Switch';
import Tab from '@mui/material/Tab';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import MoreVertRounded from '@mui/icons-material/MoreVertRounded';
import TrendingDownRounded from '@mui/icons-material/TrendingDownRounded';
import TrendingUpRounded from '@mui/icons-material/TrendingUpRounded';
import { downloadCsv, todayUtc } from '@/platform/files';
import * as finance from '@/platform/services/finance';
import { formatMoney, formatMoneyAbs, toAmount } from '@/platform/formats';
import { useOrg } from '@/platform/session';
import { budgetPayload, categoryChoices, budgetsCsv, categorySlices, chartName, EMPTY_BUDGET, filterBudgets, formOf, usage, type BudgetFilter, type BudgetForm } from './budgetRules';
import { SharePie, TwoSeriesArea, TwoSeriesBars, DateField, FigureRow, Spinner, ChartCard, EmptyNote, EmptyRow, FigureCard, SectionTitle, useNotice, usePaging, TableFrame, HeadRow, TabStrip, Meter } from '@/kit';
import { recordOf, listOrNull, type Rec } from '@/platform/bridge/replies';

const STATUS_COLORS: Record<string, 'success' | 'warning' | 'error' | 'default'> = { approved: 'success', pending_approval: 'warning', rejected: 'error' };

export default function BudgetsTab() {
  const { orgId, userKey } = useOrg();
  const [budgets, setBudgets] = useState<Rec[]>([]);
  const [analytics, setAnalytics] = useState<Rec | null>(null);
  const [variance, setVariance] = useState<Rec[]>([]);
  const [loading, setLoading] = useState(true);
  const [inner, setInner] = useState(0);
  const [filter, setFilter] = useState<BudgetFilter>({ search: '', status: 'all', period: 'all', category: 'all' });
  const [form, setForm] = useState<BudgetForm>(EMPTY_BUDGET);
  const [editing, setEditing] = useState<Rec | null>(null);
  const [open, setOpen] = useState(false);
  const [menu, setMenu] = useState<{ anchor: HTMLElement; budget: Rec } | null>(null);
  const [deleting, setDeleting] = useState<Rec | null>(null);
  const { show, element: bar } = useNotice({ duration: 6000, position: 'right', testId: 'finance-message' });

  const load = useCallback(async () => {
    if (!orgId) {
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const [b, a, v] = await Promise.all([finance.getBudgetsByOrg(null), finance.getBudgetAnalytics(), finance.getBudgetVariance(null)]);
      setBudgets((old) => listOrNull(b) ?? old);
      if (a.success) setAnalytics(recordOf(a));
      setVariance((old) => listOrNull(v) ?? old);
    } catch (err) {
      console.error('Error loading budgets:', err);
      show('Failed to load budget data', 'error');
    } finally {
      setLoading(false);
    }
  }, [orgId, show]);

  useEffect(() => {
    void load();
  }, [load, userKey]);

  const view = useMemo(() => filterBudgets(budgets, filter), [budgets, filter]);
  const { shown, pager } = usePaging(view, { testId: 'finance-pager' });
  const chart = useMemo(() => variance.slice(0, 10).map((v) => ({ name: chartName(v.name), budgeted: toAmount(v.amount), spent: toAmount(v.spent) })), [variance]);
  const byCategory = useMemo(() => categorySlices(analytics?.categoryBreakdown), [analytics]);

  const close = () => {
    setOpen(false);
    setEditing(null);
    setForm(EMPTY_BUDGET);
  };

  const save = async () => {
    if (!orgId || !form.name || !form.amount) {
      show('Please fill in all required fields', 'error');
      return;
    }
    const data = budgetPayload(form);
    try {
      const reply = editing ? await finance.updateBudget(String(editing._id), data) : await finance.createBudget({ ...data, orgId });
      if (reply.success) {
        show(editing ? 'Budget updated successfully' : 'Budget created successfully');
        close();
        void load();
      } else show(reply.error || 'Failed to save budget', 'error');
    } catch {
      show('Failed to save budget', 'error');
    }
  };

  const decide = async (b: Rec, status: 'approved' | 'rejected') => {
    setMenu(null);
    try {
      const reply = await finance.updateBudgetStatus(String(b._id), status);
      if (reply.success) {
        show(status === 'approved' ? 'Budget approved successfully' : 'Budget rejected');
        void load();
      }
    } catch {
      show('Failed to update budget status', 'error');
    }
  };

  const remove = async () => {
    if (!deleting) return;
    try {
      const r = await finance.deleteBudget(String(deleting._id));
      if (r.success) {
        show('Budget deleted successfully');
        setDeleting(null);
        void load();
      } else show('Failed to delete budget', 'error');
    } catch {
      show('Failed to delete budget', 'error');
    }
  };

  if (loading && !analytics) return <Spinner testId="finance-loading" />;

  const varianceValue = toAmount(analytics?.variance);
  const rate = toAmount(analytics?.utilizationRate);

  return (
    <Box data-testid="finance-budgets">
      <SectionTitle
        title="Budget Management"
        actions={
          <>
            <Button
              variant="outlined"
              disabled={view.length === 0}
              onClick={() => {
                downloadCsv(budgetsCsv(view), `budgets_${todayUtc()}.csv`);
                show('Budget data exported successfully');
              }}
              data-testid="budget-export"
            >
              Export
            </Button>
            <Button variant="contained" onClick={() => setOpen(true)} data-testid="budget-new">
              Create Budget
            </Button>
          </>
        }
      />
      {analytics ? (
        <FigureRow>
          <FigureCard label="Total Budgeted" value={formatMoneyAbs(analytics.totalBudgeted)} testId="budget-total" />
          <FigureCard label="Total Spent" value={formatMoneyAbs(analytics.totalSpent)} tone="error" testId="budget-spent" />
          <FigureCard label="Variance" value={formatMoney(varianceValue)} tone={varianceValue >= 0 ? 'success' : 'error'} icon={varianceValue >= 0 ? <TrendingUpRounded /> : <TrendingDownRounded />} />
          <FigureCard
            label="Utilization Rate"
            value={`${rate.toFixed(1)}%`}
            sub={<Meter label="Utilization rate" value={rate} color={rate > 90 ? 'error' : rate > 75 ? 'warning' : 'success'} sx={{ mt: 1 }} />}
          />
        </FigureRow>
      ) : null}
      <TabStrip value={inner} onChange={(v: number) => setInner(v)} sx={{ mb: 2 }}>
        <Tab label="Overview" />
        <Tab label="Budgets" data-testid="budget-tab-list" />
        <Tab label="Analytics" />
        <Tab label="Variance Analysis" data-testid="budget-tab-variance" />
      </TabStrip>
      {inner === 0 ? (
        <Stack direction={{ xs: 'column', md: 'row' }} spacing={2}>
          <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
            <CardContent>
              <Typography fontWeight={700}>Budget vs Actual</Typography>
              {chart.length ? (
                <TwoSeriesBars height={300} labels={chart.map((c) => c.name)} a={chart.map((c) => c.budgeted)} b={chart.map((c) => c.spent)} names={['Budgeted', 'Spent']} colors={['#0088FE', '#00C49F']} />
              ) : (
                <EmptyNote text="No variance data available" />
              )}
            </CardContent>
          </Card>
          <ChartCard title="Budget by Category">
              <SharePie height={300} data={byCategory} separator=": " colors={['#0088FE', '#00C49F', '#FFBB28', '#FF8042', '#8884d8', '#82ca9d']} empty="No budgets found. Create one to get started." />
          </ChartCard>
        </Stack>
      ) : null}
      {inner === 1 ? (
        <Card variant="outlined">
          <CardContent>
            <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
              <TextField size="small" placeholder="Search budgets..." value={filter.search} onChange={(e) => setFilter({ ...filter, search: e.target.value })} sx={{ flex: 1 }} />
              <TextField select size="small" label="Status" value={filter.status} onChange={(e) => setFilter({ ...filter, status: e.target.value })} sx={{ minWidth: 130 }}>
                <MenuItem value="all">All</MenuItem>
                <MenuItem value="draft">Draft</MenuItem>
                <MenuItem value="pending_approval">Pending</MenuItem>
                <MenuItem value="approved">Approved</MenuItem>
                <MenuItem value="rejected">Rejected</MenuItem>
              </TextField>
              <TextField select size="small" label="Period" value={filter.period} onChange={(e) => setFilter({ ...filter, period: e.target.value })} sx={{ minWidth: 130 }}>
                <MenuItem value="all">All</MenuItem>
                <MenuItem value="monthly">Monthly</MenuItem>
                <MenuItem value="quarterly">Quarterly</MenuItem>
                <MenuItem value="yearly">Yearly</MenuItem>
              </TextField>
              <TextField select size="small" label="Category" value={filter.category} onChange={(e) => setFilter({ ...filter, category: e.target.value })} sx={{ minWidth: 150 }}>
                <MenuItem value="all">All</MenuItem>
                {categoryChoices(budgets.map((b) => b.category)).map((c) => (
                  <MenuItem key={c} value={c}>
                    {c}
                  </MenuItem>
                ))}
              </TextField>
              <Button variant="outlined" onClick={() => void load()}>
                Refresh
              </Button>
            </Stack>
            <Typography fontWeight={700} sx={{ mb: 1 }}>
              Budgets ({view.length})
            </Typography>
            <TableFrame>
              <Table size="small" data-testid="budget-table">
                <HeadRow cells={['Budget Name', 'Category', 'Period', 'Status', 'Budgeted', 'Spent', 'Remaining', 'Usage', 'Actions']} nowrap={false} />
                <TableBody>
                  {shown.map((b) => {
                    const u = usage(b);
                    const remaining = toAmount(b.amount) - toAmount(b.spent);
                    const status = String(b.status || 'draft');
                    return (
                      <TableRow key={String(b._id)} hover>
                        <TableCell>
                          {String(b.name ?? '')}
                          {b.department ? (
                            <Typography variant="caption" display="block" color="text.secondary">
                              {String(b.department)}
                            </Typography>
                          ) : null}
                        </TableCell>
                        <TableCell>
                          <Chip size="small" label={String(b.category ?? '')} />
                        </TableCell>
                        <TableCell>{String(b.period ?? '')}</TableCell>
                        <TableCell>
                          <Chip size="small" label={status.replace('_', ' ')} color={STATUS_COLORS[status] ?? 'default'} />
                        </TableCell>
                        <TableCell>{formatMoneyAbs(b.amount)}</TableCell>
                        <TableCell sx={{ color: toAmount(b.spent) > toAmount(b.amount) ? 'error.main' : undefined }}>{formatMoneyAbs(b.spent)}</TableCell>
                        <TableCell sx={{ color: remaining < 0 ? 'error.main' : 'success.dark' }}>{formatMoney(remaining)}</TableCell>
                        <TableCell sx={{ minWidth: 110 }}>
                          <Meter label="Budget used" value={u} color={u > 80 ? 'warning' : 'success'} />
                          <Typography variant="caption">{u.toFixed(1)}%</Typography>
                        </TableCell>
                        <TableCell>
                          <IconButton size="small" aria-label="Budget actions" onClick={(e) => setMenu({ anchor: e.currentTarget, budget: b })} data-testid="budget-menu">
                            <MoreVertRounded fontSize="small" />
                          </IconButton>
                        </TableCell>
                      </TableRow>
                    );
                  })}
                  {view.length === 0 ? (
                    <EmptyRow span={9} search={filter.search} matching="budgets">No budgets found. Create one to get started.</EmptyRow>
                  ) : null}
                </TableBody>
              </Table>
            </TableFrame>
            {pager}
          </CardContent>
        </Card>
      ) : null}
      {inner === 2 ? (
        <Card variant="outlined">
          <CardContent>
            <Typography fontWeight={700}>Budget Utilization Trends</Typography>
            <TwoSeriesArea height={400} labels={chart.map((c) => c.name)} a={chart.map((c) => c.budgeted)} b={chart.map((c) => c.spent)} names={['Budgeted', 'Spent']} colors={['#0088FE', '#00C49F']} />
          </CardContent>
        </Card>
      ) : null}
      {inner === 3 ? (
        <Card variant="outlined">
          <CardContent>
            <Typography fontWeight={700} sx={{ mb: 1 }}>
              Budget Variance Analysis
            </Typography>
            <TableFrame>
              <Table size="small" data-testid="variance-table">
                <HeadRow cells={['Budget Name', 'Category', 'Budgeted', 'Spent', 'Variance', 'Variance %', 'Status']} nowrap={false} />
                <TableBody>
                  {variance.map((v) => {
                    const up = toAmount(v.variance) > 0;
                    const pct = toAmount(v.variancePercentage);
                    return (
                      <TableRow key={String(v._id)}>
                        <TableCell>{String(v.name ?? '')}</TableCell>
                        <TableCell>
                          <Chip size="small" label={String(v.category ?? '')} />
                        </TableCell>
                        <TableCell>{formatMoneyAbs(v.amount)}</TableCell>
                        <TableCell>{formatMoneyAbs(v.spent)}</TableCell>
                        <TableCell sx={{ color: up ? 'success.dark' : 'error.main', whiteSpace: 'nowrap' }}>
                          {up ? <TrendingUpRounded fontSize="small" /> : <TrendingDownRounded fontSize="small" />} {formatMoneyAbs(v.variance)}
                        </TableCell>
                        <TableCell sx={{ color: up ? 'success.dark' : 'error.main' }}>
                          {pct > 0 ? '+' : ''}
                          {pct.toFixed(2)}%
                        </TableCell>
                        <TableCell>{Math.abs(pct) > 10 ? <Chip size="small" color="warning" label="High Variance" /> : <Chip size="small" color="success" label="On Track" />}</TableCell>
                      </TableRow>
                    );
                  })}
                  {variance.length === 0 ? (
                    <EmptyRow span={7}>No variance data available</EmptyRow>
                  ) : null}
                </TableBody>
              </Table>
            </TableFrame>
          </CardContent>
        </Card>
      ) : null}
      <Menu anchorEl={menu?.anchor} open={menu !== null} onClose={() => setMenu(null)}>
        <MenuItem
          onClick={() => {
            if (!menu) return;
            setEditing(menu.budget);
            setForm(formOf(menu.budget));
            setOpen(true);
            setMenu(null);
          }}
        >
          Edit
        </MenuItem>
        {menu?.budget.status === 'pending_approval' ? <MenuItem onClick={() => void decide(menu.budget, 'approved')}>Approve</MenuItem> : null}
        {menu?.budget.status === 'pending_approval' ? <MenuItem onClick={() => void decide(menu.budget, 'rejected')}>Reject</MenuItem> : null}
        <MenuItem
          onClick={() => {
            setDeleting(menu?.budget ?? null);
            setMenu(null);
          }}
        >
          Delete
        </MenuItem>
      </Menu>
      <Dialog open={open} onClose={close} fullWidth maxWidth="sm">
        <DialogTitle>{editing ? 'Edit Budget' : 'Create New Budget'}</DialogTitle>
        <DialogContent>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <TextField required label="Budget Name" value={form.name} onChange={(e) => setForm({ ...form, name: e.target.value })} slotProps={{ htmlInput: { 'data-testid': 'budget-name' } }} />
            <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
              <TextField select required fullWidth label="Category" value={form.category} onChange={(e) => setForm({ ...form, category: e.target.value })} slotProps={{ select: { SelectDisplayProps: { 'data-testid': 'budget-category' } as object } }}>
                {categoryChoices([form.category]).map((c) => (
                  <MenuItem key={c} value={c}>
                    {c}
                  </MenuItem>
                ))}
              </TextField>
              <TextField select fullWidth label="Period" value={form.period} onChange={(e) => setForm({ ...form, period: e.target.value })}>
                <MenuItem value="monthly">Monthly</MenuItem>
                <MenuItem value="quarterly">Quarterly</MenuItem>
                <MenuItem value="yearly">Yearly</MenuItem>
              </TextField>
              <TextField select fullWidth label="Status" value={form.status} onChange={(e) => setForm({ ...form, status: e.target.value })} slotProps={{ select: { SelectDisplayProps: { 'data-testid': 'budget-status' } as object } }}>
                <MenuItem value="draft">Draft</MenuItem>
                <MenuItem value="pending_approval">Pending Approval</MenuItem>
                <MenuItem value="approved">Approved</MenuItem>
              </TextField>
            </Stack>
            <TextField required label="Budget Amount" type="number" value={form.amount} onChange={(e) => setForm({ ...form, amount: e.target.value })} slotProps={{ input: { startAdornment: <InputAdornment position="start">$</InputAdornment> }, htmlInput: { 'data-testid': 'budget-amount' } }} />
            <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
              <TextField fullWidth label="Department" value={form.department} onChange={(e) => setForm({ ...form, department: e.target.value })} />
              <TextField fullWidth label="Project" value={form.project} onChange={(e) => setForm({ ...form, project: e.target.value })} />
            </Stack>
            <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
              <DateField label="Start Date" required value={form.startDate} onChange={(v) => setForm({ ...form, startDate: v })} />
              <DateField label="End Date" required value={form.endDate} onChange={(v) => setForm({ ...form, endDate: v })} />
            </Stack>
            <TextField label="Description" multiline rows={3} value={form.description} onChange={(e) => setForm({ ...form, description: e.target.value })} />
            <FormControlLabel control={<Switch checked={form.isRecurring} onChange={(e) => setForm({ ...form, isRecurring: e.target.checked })} />} label="Recurring Budget" />
          </Stack>
        </DialogContent>
        <DialogActions>
          <Button onClick={close}>Cancel</Button>
          <Button variant="contained" onClick={() => void save()} data-testid="budget-save">
            {editing ? 'Update' : 'Create'} Budget
          </Button>
        </DialogActions>
      </Dialog>
      <Dialog open={deleting !== null} onClose={() => setDeleting(null)}>
        <DialogTitle>Delete Budget</DialogTitle>
        <DialogContent>
          Are you sure you want to delete &quot;{String(deleting?.name ?? '')}&quot;? This action cannot be undone.
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setDeleting(null)}>Cancel</Button>
          <Button color="error" variant="contained" onClick={() => void remove()}>
            Delete
          </Button>
        </DialogActions>
      </Dialog>
      {bar}
    </Box>
  );
}
