// The developer page's pure parts: the sample defaults, content types and
// editor languages of paths, the file tree, JSON checks and the terminal
// history.

const json = (v: unknown) => JSON.stringify(v, null, 2);

export const SAMPLES: Record<string, string> = {
  'ui/theme.json': json({
    brand: { name: 'Varkona', logoUrl: '/logo.png' },
    palette: { primary: '#0AA775', secondary: '#1976d2' },
    shape: { borderRadius: 12 },
    typography: { fontFamily: 'Inter, system-ui, sans-serif' },
  }),
  'ui/navigation.json': json({
    sections: [{ id: 'system', title: 'System', items: [{ id: 'dev', title: 'Developer Overrides', path: '/admin/dev', enabled: true }] }],
  }),
  'ui/dashboard.layout.json': json({ cards: { stats: true, quickNavigation: true, topRef: true } }),
  'templates/invoice.hbs': '<h1>Invoice {{invoice.number}}</h1>\n<p>Customer: {{customer.name}}</p>\n<p>Total: {{invoice.total}}</p>\n',
  'templates/email/welcome.hbs': '<h2>Welcome {{user.firstName}}</h2>\n<p>Thanks for joining {{company.name}}.</p>\n',
  'workflows/approvals.json': json({
    invoiceApproval: { rules: [{ id: 'highAmount', when: { gt: ['amount', 5000] }, requireRole: 'FinanceManager' }] },
  }),
};

export const SAMPLE_PATHS = Object.keys(SAMPLES);
export const HOME_PATH = 'ui/theme.json';

export function contentTypeFor(path: string): string {
  const p = path.toLowerCase();
  if (p.endsWith('.json')) return 'application/json';
  if (p.endsWith('.md')) return 'text/markdown';
  if (p.endsWith('.hbs')) return 'text/x-handlebars-template';
  return 'text/plain';
}

export type Language = 'json' | 'typescript' | 'javascript' | 'markdown' | 'handlebars' | 'css' | 'html' | 'plain';

export function languageFor(path: string): Language {
  const p = path.toLowerCase();
  if (p.endsWith('.json')) return 'json';
  if (p.endsWith('.ts') || p.endsWith('.tsx')) return 'typescript';
  if (p.endsWith('.js') || p.endsWith('.jsx')) return 'javascript';
  if (p.endsWith('.md')) return 'markdown';
  if (p.endsWith('.hbs')) return 'handlebars';
  if (p.endsWith('.css')) return 'css';
  if (p.endsWith('.html')) return 'html';
  return 'plain';
}

export interface TreeNode {
  name: string;
  path: string;
  isFile: boolean;
  children: TreeNode[];
}

/** Paths as a tree: folders before files at each level, each sorted by name. */
export function buildTree(paths: string[], search: string): TreeNode[] {
  const q = search.trim().toLowerCase();
  const kept = q ? paths.filter((p) => p.toLowerCase().includes(q)) : paths;
  const root: TreeNode = { name: '', path: '', isFile: false, children: [] };
  for (const path of kept) {
    const pieces = path.split('/').filter((x) => x !== '');
    let node = root;
    pieces.forEach((piece, i) => {
      let child = node.children.find((c) => c.name === piece);
      if (!child) {
        child = { name: piece, path: pieces.slice(0, i + 1).join('/'), isFile: false, children: [] };
        node.children.push(child);
      }
      // The last path through a node decides whether it is a file.
      child.isFile = i === pieces.length - 1;
      node = child;
    });
  }
  const order = (nodes: TreeNode[]): TreeNode[] =>
    nodes
      .map((n) => ({ ...n, children: order(n.children) }))
      .sort((a, b) => (a.isFile === b.isFile ? a.name.localeCompare(b.name) : a.isFile ? 1 : -1));
  return order(root.children);
}

export type Check = { ok: true; message: string } | { ok: false; message: string };

const parseMessage = (e: unknown) => (e instanceof Error && e.message ? e.message : 'parse error');
const isJsonPath = (path: string) => path.toLowerCase().endsWith('.json');

export function validate(path: string, text: string): Check {
  if (!isJsonPath(path)) return { ok: true, message: 'No validator for this file type yet' };
  try {
    JSON.parse(text);
    return { ok: true, message: 'JSON looks valid' };
  } catch (e) {
    return { ok: false, message: `Invalid JSON: ${parseMessage(e)}` };
  }
}

/** The formatted text, or none with the message to show. */
export function format(path: string, text: string): { text?: string; message: string } {
  if (!isJsonPath(path)) return { message: 'Formatter is only enabled for JSON for now' };
  try {
    return { text: JSON.stringify(JSON.parse(text), null, 2), message: 'Formatted JSON' };
  } catch (e) {
    return { message: `Cannot format JSON: ${parseMessage(e)}` };
  }
}

/** The history with a command line in front: no repeats, at most 30. */
export function pushHistory(history: string[], line: string): string[] {
  const t = line.trim();
  if (!t) return history;
  return [t, ...history.filter((h) => h !== t)].slice(0, 30);
}

export const clampHeight = (h: number) => Math.min(420, Math.max(140, h));

/** The path the create dialog opens: blanks trimmed, leading slashes removed. */
export const newFilePath = (text: string) => text.trim().replace(/^\/+/, '');

/** The terminal's text for a reply. */
export function terminalOutput(reply: { success?: boolean; data?: unknown; error?: string }): string {
  if (!reply.success) return reply.error || 'Command failed';
  const d = (reply.data ?? {}) as { stdout?: string; stderr?: string; code?: number };
  const text = `${d.stdout ?? ''}${d.stderr ? `\n${d.stderr}` : ''}`.trim();
  return text || `(exit ${d.code})`;
}
