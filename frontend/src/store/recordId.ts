/** The text form of a record id: a string as it stands, or the string inside {"$oid": ...}; else null. */
export function recordIdText(id: unknown): string | null {
  if (typeof id === 'string') return id;
  if (id && typeof id === 'object' && !Array.isArray(id) && typeof (id as { $oid?: unknown }).$oid === 'string') {
    return (id as { $oid: string }).$oid;
  }
  return null;
}
