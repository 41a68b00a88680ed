import { describe, expect, it } from 'vitest';
import { levelCaption } from './DashboardTab';
import { levelsTitle, normalizeLevel, taglineCaption, type LevelId } from './levelMeta';
import { formatMoney } from '@/platform/formats';
import { levelsStat } from './SchoolPage';
import { classPayload, EMPTY_CLASS, EMPTY_STUDENT, studentPayload, studentSearchText } from './schoolForms';
import { toggleLevel } from './settingsForm';

describe('level vocabulary', () => {
  it.each<[LevelId[], string]>([
    [[], 'School management'],
    [['primary', 'high_school', 'tertiary'], 'Primary · High school · Tertiary'],
    [['tertiary'], 'Tertiary'],
    [['primary', 'tertiary'], 'Primary · Tertiary'],
  ])('titles %j as %s', (levels, title) => expect(levelsTitle(levels)).toBe(title));

  it('keeps the tagline captions whole, normalises levels and formats dollars', () => {
    expect(taglineCaption('tertiary')).toBe('College, polytechnic & university programmes');
    expect(taglineCaption('primary')).toBe('Foundation phase through upper primary');
    expect([normalizeLevel('Tertiary'), normalizeLevel(undefined, 'tertiary'), normalizeLevel('high_school')]).toEqual([
      'primary', 'tertiary', 'high_school',
    ]);
    expect([formatMoney(1234.5), formatMoney(undefined), formatMoney(-20)]).toEqual(['$1,234.50', '$0.00', '-$20.00']);
    expect(levelCaption({ level: 'primary', students: 12, classes: 4 })).toBe('12 learners · 4 classes');
    expect([levelsStat(3, 'X'), levelsStat(1, 'Hill'), levelsStat(2, 'X')]).toEqual([
      'Primary · High school · Tertiary', 'Hill', '2 levels',
    ]);
  });
});

describe('settings levels', () => {
  it('appends, removes, keeps the last level and moves the default', () => {
    let c = toggleLevel({ enabledLevels: ['primary'], defaultLevel: 'primary' }, 'primary');
    expect(c.enabledLevels).toEqual(['primary']);
    c = toggleLevel(toggleLevel(c, 'tertiary'), 'high_school');
    expect(c).toEqual({ enabledLevels: ['primary', 'tertiary', 'high_school'], defaultLevel: 'primary' });
    expect(toggleLevel(c, 'primary')).toEqual({ enabledLevels: ['tertiary', 'high_school'], defaultLevel: 'tertiary' });
  });
});

describe('students and classes', () => {
  // Which students a level shows is the back end's rule now (the school
  // module's tests); the tab sends the search cut and lower-cased.
  it('sends the search cut of blanks and lower-cased', () => {
    expect(studentSearchText(' \u00a0ST261 Moyo\t')).toBe('st261 moyo');
  });

  it('sends the names as typed and leaves empty values out', () => {
    const payload = studentPayload({ ...EMPTY_STUDENT, firstName: ' Ann ', lastName: 'Dube', classId: 'c1' }, 'high_school');
    expect(payload).toEqual({ firstName: ' Ann ', lastName: 'Dube', educationLevel: 'high_school', classId: 'c1', status: 'active' });
  });

  it.each([
    [{ name: '  ' }, 'primary', null],
    [{ name: ' Grade 1 ', room: ' ', feesPerTerm: '350.5abc' }, 'primary', { educationLevel: 'primary', name: 'Grade 1', feesPerTerm: 350.5 }],
    [{ name: 'A', feesPerTerm: '-1', faculty: 'Science' }, 'primary', { educationLevel: 'primary', name: 'A' }],
    [{ name: 'BSc', faculty: ' Science ', program: 'CS', feesPerTerm: '' }, 'tertiary',
      { educationLevel: 'tertiary', name: 'BSc', faculty: 'Science', program: 'CS' }],
  ] as const)('class form %j at %s', (form, level, want) =>
    expect(classPayload({ ...EMPTY_CLASS, ...form }, level as LevelId)).toEqual(want),
  );
});
