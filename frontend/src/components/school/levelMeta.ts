// The school's level vocabulary: every word that differs between a primary
// school, a high school and a tertiary institution, with the starter classes.

export type LevelId = 'primary' | 'high_school' | 'tertiary';

export interface ClassTemplateRow {
  name: string;
  gradeLevel: string;
  feesPerTerm: number;
}

export interface LevelMeta {
  id: LevelId;
  label: string;
  shortLabel: string;
  tagline: string;
  classLabel: string;
  classPlural: string;
  gradeLabel: string;
  guardianLabel: string;
  feePeriodLabel: string;
  roomLabel: string;
  teacherLabel: string;
  studentLabel: string;
  templates: ClassTemplateRow[];
  gradeSuggestions: string[];
  accent: string;
}

export const ALL_LEVELS: LevelId[] = ['primary', 'high_school', 'tertiary'];

const row = (name: string, gradeLevel: string, feesPerTerm: number): ClassTemplateRow => ({ name, gradeLevel, feesPerTerm });

export const LEVEL_META: Record<LevelId, LevelMeta> = {
  primary: {
    id: 'primary',
    label: 'Primary school',
    shortLabel: 'Primary',
    tagline: 'Foundation phase through upper primary',
    classLabel: 'Class',
    classPlural: 'Classes',
    gradeLabel: 'Grade',
    guardianLabel: 'Parent / guardian',
    feePeriodLabel: 'Term',
    roomLabel: 'Classroom',
    teacherLabel: 'Class teacher',
    studentLabel: 'Learner',
    templates: [1, 2, 3, 4, 5, 6, 7].map((g, i) => row(`Grade ${g} Blue`, `Grade ${g}`, [350, 380, 400, 420, 450, 480, 500][i])),
    gradeSuggestions: [1, 2, 3, 4, 5, 6, 7].map((g) => `Grade ${g}`),
    accent: '#2e7d32',
  },
  high_school: {
    id: 'high_school',
    label: 'High school',
    shortLabel: 'High school',
    tagline: 'O-Level and A-Level streams',
    classLabel: 'Form',
    classPlural: 'Forms',
    gradeLabel: 'Form / stream',
    guardianLabel: 'Parent / guardian',
    feePeriodLabel: 'Term',
    roomLabel: 'Room',
    teacherLabel: 'Form teacher',
    studentLabel: 'Student',
    templates: [
      row('Form 1A', 'Form 1', 550),
      row('Form 2A', 'Form 2', 580),
      row('Form 3 Sciences', 'Form 3', 620),
      row('Form 4 Sciences', 'Form 4', 650),
      row('Lower 6 Arts', 'Lower 6', 720),
      row('Upper 6 Sciences', 'Upper 6', 750),
    ],
    gradeSuggestions: ['Form 1', 'Form 2', 'Form 3', 'Form 4', 'Lower 6', 'Upper 6'],
    accent: '#1565c0',
  },
  tertiary: {
    id: 'tertiary',
    label: 'Tertiary',
    shortLabel: 'Tertiary',
    tagline: 'College, polytechnic & university programmes',
    classLabel: 'Programme',
    classPlural: 'Programmes',
    gradeLabel: 'Year / level',
    guardianLabel: 'Sponsor / next of kin',
    feePeriodLabel: 'Semester',
    roomLabel: 'Campus / block',
    teacherLabel: 'Programme coordinator',
    studentLabel: 'Student',
    templates: [
      row('Diploma IT — Year 1', 'Year 1', 1200),
      row('Diploma Business — Year 1', 'Year 1', 1100),
      row('BSc Computer Science — Y1', 'Year 1', 1800),
      row('BSc Accounting — Y2', 'Year 2', 1950),
      row('MBA — Semester 1', 'Semester 1', 2500),
    ],
    gradeSuggestions: ['Year 1', 'Year 2', 'Year 3', 'Year 4', 'Semester 1', 'Semester 2'],
    accent: '#6a1b9a',
  },
};

export const DEFAULT_SCHOOL_SETTINGS = { enabledLevels: ALL_LEVELS, defaultLevel: 'primary' as LevelId };

export const levelMeta = (level: LevelId): LevelMeta => LEVEL_META[level];

export function isLevel(value: unknown): value is LevelId {
  return typeof value === 'string' && (ALL_LEVELS as string[]).includes(value);
}

export function normalizeLevel(value: unknown, fallback: LevelId = 'primary'): LevelId {
  return isLevel(value) ? value : fallback;
}

export function levelsTitle(levels: LevelId[]): string {
  if (levels.length === 0) return 'School management';
  if (levels.length === 3) return 'Primary · High school · Tertiary';
  if (levels.length === 1) return LEVEL_META[levels[0]].label;
  return levels.map((l) => LEVEL_META[l].shortLabel).join(' · ');
}

/** The tagline's part before the first dash, trimmed and whole (it wraps where it is shown). */
export function taglineCaption(level: LevelId): string {
  return LEVEL_META[level].tagline.split('—')[0].trim();
}

export function toNumber(value: unknown): number {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string') {
    const n = Number(value);
    return Number.isFinite(n) ? n : 0;
  }
  return 0;
}
