// The school dashboard: headline counts, the term's fee takings and the
// enrolment of each enabled level.

import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import LinearProgress from '@mui/material/LinearProgress';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { getSchoolDashboardStats } from '@/platform/services/school';
import { LevelIcon, LevelSwitcher } from './LevelSwitcher';
import { isLevel, levelMeta, toNumber, type LevelId } from './levelMeta';
import { formatMoney } from '@/platform/formats';
import { useSchoolLevel } from './SchoolLevelContext';
import { LoadError, Spinner, useEnvelope } from '@/kit';

interface LevelRow {
  level: LevelId;
  students: number;
  classes: number;
}

interface Stats {
  totalStudents: number;
  activeStudents: number;
  classCount: number;
  schoolPayments: number;
  feesThisMonth: number;
  byLevel: LevelRow[];
}

const EMPTY: Stats = { totalStudents: 0, activeStudents: 0, classCount: 0, schoolPayments: 0, feesThisMonth: 0, byLevel: [] };

export function readStats(data: unknown): Stats {
  if (!data || typeof data !== 'object') return EMPTY;
  const d = data as Record<string, unknown>;
  const rows = Array.isArray(d.byLevel) ? d.byLevel : [];
  return {
    totalStudents: toNumber(d.totalStudents),
    activeStudents: toNumber(d.activeStudents),
    classCount: toNumber(d.classCount),
    schoolPayments: toNumber(d.schoolPayments),
    feesThisMonth: toNumber(d.feesThisMonth),
    byLevel: rows
      .filter((r): r is Record<string, unknown> => !!r && typeof r === 'object' && isLevel((r as { level?: unknown }).level))
      .map((r) => ({ level: r.level as LevelId, students: toNumber(r.students), classes: toNumber(r.classes) })),
  };
}

/** "12 learners · 4 classes" */
export function levelCaption(row: LevelRow): string {
  const m = levelMeta(row.level);
  return `${row.students} ${m.studentLabel.toLowerCase()}s · ${row.classes} ${m.classPlural.toLowerCase()}`;
}

function StatCard({ label, value, color }: { label: string; value: string; color: string }) {
  return (
    <Card variant="outlined" sx={{ p: 2, borderTop: 4, borderTopColor: color }}>
      <Typography variant="caption" color="text.secondary">
        {label}
      </Typography>
      <Typography variant="h5" fontWeight={700} sx={{ color }} data-testid={`stat-${label}`}>
        {value}
      </Typography>
    </Card>
  );
}

export function DashboardTab() {
  const { institutionTitle, enabledLevels } = useSchoolLevel();
  const { data, loading, error } = useEnvelope(getSchoolDashboardStats, null as unknown);
  if (loading && data === null) return <Spinner testId="tab-loading" text="Loading school figures…" />;
  const stats = readStats(data);
  const most = Math.max(1, ...stats.byLevel.map((r) => r.students));

  return (
    <Stack spacing={2.5}>
      <LoadError context="Could not load the school figures:" error={error} testId="load-error" />
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} justifyContent="space-between" alignItems={{ sm: 'center' }}>
        <Typography>
          <b>{institutionTitle}</b> — overview across primary, high school, and tertiary where enabled.
        </Typography>
        {enabledLevels.length > 1 && <LevelSwitcher variant="compact" />}
      </Stack>
      <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr 1fr', md: 'repeat(4, 1fr)' } }}>
        <StatCard label="Total students" value={String(stats.totalStudents)} color="#1976d2" />
        <StatCard label="Active" value={String(stats.activeStudents)} color="#2e7d32" />
        <StatCard label="Classes & programmes" value={String(stats.classCount)} color="#ed6c02" />
        <StatCard label="Fees this month" value={formatMoney(stats.feesThisMonth)} color="#9c27b0" />
      </Box>
      {stats.byLevel.length > 0 && (
        <Card variant="outlined" sx={{ p: 2 }}>
          <Typography fontWeight={700} gutterBottom>
            Enrolment by level
          </Typography>
          <Stack spacing={2}>
            {stats.byLevel.map((row) => {
              const m = levelMeta(row.level);
              return (
                <Stack key={row.level} direction="row" spacing={1.5} alignItems="center" data-testid={`level-row-${row.level}`}>
                  <LevelIcon level={row.level} color={m.accent} />
                  <Box sx={{ flex: 1, minWidth: 0 }}>
                    <Stack direction={{ xs: 'column', sm: 'row' }} justifyContent="space-between" spacing={{ xs: 0, sm: 1 }}>
                      <Typography fontWeight={600}>{m.label}</Typography>
                      <Typography variant="body2" color="text.secondary">
                        {levelCaption(row)}
                      </Typography>
                    </Stack>
                    <LinearProgress
                      variant="determinate"
                      aria-label={m.label}
                      value={(row.students / most) * 100}
                      sx={{ mt: 0.5, height: 8, borderRadius: 4, '& .MuiLinearProgress-bar': { bgcolor: m.accent } }}
                    />
                  </Box>
                </Stack>
              );
            })}
          </Stack>
        </Card>
      )}
      <Card variant="outlined" sx={{ p: 2 }}>
        <Typography fontWeight={700} gutterBottom>
          Fee collections
        </Typography>
        <Typography variant="body2" color="text.secondary" data-testid="fee-collections">
          {stats.schoolPayments} school-related cashier transactions recorded. Use the level switcher on Students and
          Classes tabs to manage each stream separately.
        </Typography>
      </Card>
    </Stack>
  );
}
