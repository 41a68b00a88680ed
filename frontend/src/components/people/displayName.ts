// Showing a person: one rule for every shape of user object the front end
// holds (a session user, a profile, a users document, a local account).

type AnyUser = Record<string, unknown> | null | undefined;

/** A text that counts: not empty and not "undefined" once trimmed. */
function counted(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  return text === '' || text === 'undefined' ? null : text;
}

function metadataOf(user: Record<string, unknown>): Record<string, unknown> {
  const m = user.metadata ?? user.public_metadata ?? user.publicMetadata;
  return m && typeof m === 'object' ? (m as Record<string, unknown>) : {};
}

function firstEmailAddress(user: Record<string, unknown>): unknown {
  const list = user.emailAddresses;
  if (!Array.isArray(list) || list.length === 0) return undefined;
  const first = list[0] as { emailAddress?: unknown } | null;
  return first?.emailAddress;
}

export function getUserDisplayName(user: AnyUser): string {
  if (!user || typeof user !== 'object') return 'Unknown User';
  const meta = metadataOf(user);
  const full = counted(user.fullName);
  if (full) return full;
  const first = counted(user.firstName) ?? counted(meta.firstName);
  const last = counted(user.lastName) ?? counted(meta.lastName);
  const names = [first, last].filter(Boolean).join(' ');
  if (names) return names;
  const username = counted(user.username) ?? counted(meta.username);
  if (username) return username;
  const email = counted(user.email) ?? counted(firstEmailAddress(user)) ?? counted(meta.email);
  if (email) {
    const at = email.indexOf('@');
    const local = at < 0 ? email : email.slice(0, at);
    if (local) return local;
  }
  return 'Unknown User';
}

export function getUserInitial(user: AnyUser): string {
  const first = getUserDisplayName(user).charAt(0);
  return first ? first.toUpperCase() : 'U';
}
