// The Students and Classes tabs' pure rules: the directory's search text,
// and the payloads that the student dialog and the class form send.

import type { Doc } from '@/platform/bridge/command';
import type { LevelId } from './levelMeta';

/**
 * The search as the student directory command takes it: cut of blanks and
 * lower-cased. The back end keeps the level's students whose number, first
 * or last name, class or guardian (lower-cased) hold it.
 */
export const studentSearchText = (search: string): string => search.trim().toLowerCase();

export interface StudentForm {
  firstName: string;
  lastName: string;
  classId: string;
  guardianName: string;
  guardianPhone: string;
  guardianEmail: string;
  dateOfBirth: string;
  gender: string;
  status: string;
  notes: string;
}

export const EMPTY_STUDENT: StudentForm = {
  firstName: '', lastName: '', classId: '', guardianName: '', guardianPhone: '', guardianEmail: '',
  dateOfBirth: '', gender: '', status: 'active', notes: '',
};

const OPTIONAL: Array<keyof StudentForm> = [
  'classId', 'guardianName', 'guardianPhone', 'guardianEmail', 'dateOfBirth', 'gender', 'notes',
];

export function studentFormOf(s: Doc): StudentForm {
  const t = (v: unknown) => (typeof v === 'string' ? v : '');
  return {
    firstName: t(s.firstName), lastName: t(s.lastName), classId: t(s.classId), guardianName: t(s.guardianName),
    guardianPhone: t(s.guardianPhone), guardianEmail: t(s.guardianEmail), dateOfBirth: t(s.dateOfBirth),
    gender: t(s.gender), status: t(s.status) || 'active', notes: t(s.notes),
  };
}

export const studentReady = (f: StudentForm) => f.firstName.trim() !== '' && f.lastName.trim() !== '';

/** Names as typed, each optional value only when not empty. */
export function studentPayload(f: StudentForm, level: LevelId): Doc {
  const out: Doc = { firstName: f.firstName, lastName: f.lastName, educationLevel: level };
  for (const key of OPTIONAL) if (f[key] !== '') out[key] = f[key];
  out.status = f.status;
  return out;
}

export interface ClassForm {
  name: string;
  gradeLevel: string;
  room: string;
  teacherName: string;
  faculty: string;
  program: string;
  feesPerTerm: string;
}

export const EMPTY_CLASS: ClassForm = { name: '', gradeLevel: '', room: '', teacherName: '', faculty: '', program: '', feesPerTerm: '' };

export function classFormOf(c: Doc): ClassForm {
  const t = (v: unknown) => (typeof v === 'string' ? v : '');
  return {
    name: t(c.name), gradeLevel: t(c.gradeLevel), room: t(c.room), teacherName: t(c.teacherName),
    faculty: t(c.faculty), program: t(c.program),
    feesPerTerm: typeof c.feesPerTerm === 'number' ? String(c.feesPerTerm) : '',
  };
}

/** Null while the name is blank; trimmed values, empty ones left out. */
export function classPayload(f: ClassForm, level: LevelId): Doc | null {
  const name = f.name.trim();
  if (name === '') return null;
  const out: Doc = { educationLevel: level, name };
  const keys: Array<keyof ClassForm> = ['gradeLevel', 'room', 'teacherName'];
  if (level === 'tertiary') keys.push('faculty', 'program');
  for (const key of keys) if (f[key].trim() !== '') out[key] = f[key].trim();
  const fee = Number.parseFloat(f.feesPerTerm);
  if (Number.isFinite(fee) && fee >= 0) out.feesPerTerm = fee;
  return out;
}
