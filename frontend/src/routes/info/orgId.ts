import { recordIdText } from '@/store/recordId';

export interface OrgDoc {
  _id?: unknown;
  name?: unknown;
  [key: string]: unknown;
}

export const idText = (id: unknown): string => recordIdText(id) ?? '';
