// The editor of the company's override files: a file tree, tabs, an editor
// with an optional split pane, JSON checks, saving and deleting, and the
// terminal panel.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Chip from '@mui/material/Chip';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import IconButton from '@mui/material/IconButton';
import Snackbar from '@mui/material/Snackbar';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import CloseIcon from '@mui/icons-material/Close';
import CreateNewFolderIcon from '@mui/icons-material/CreateNewFolderOutlined';
import NoteAddIcon from '@mui/icons-material/NoteAddOutlined';
import SplitIcon from '@mui/icons-material/VerticalSplit';
import TerminalIcon from '@mui/icons-material/Terminal';
import { overrides } from '@/platform/services';
import { CodeEditor } from './CodeEditor';
import { FileTree } from './FileTree';
import { Terminal } from './Terminal';
import { HOME_PATH, SAMPLES, SAMPLE_PATHS, buildTree, contentTypeFor, format, newFilePath, validate } from './devModel';

type Reply = { success?: boolean; data?: unknown; error?: string };
const DARK = { bgcolor: '#1e1e1e', color: '#d4d4d4', border: '1px solid #333', borderRadius: 1, overflow: 'hidden' };
const lastPiece = (p: string) => p.split('/').filter(Boolean).pop() ?? p;
const failText = (r: Reply | null, fallback: string) => (r && r.error) || fallback;

export function DeveloperPage() {
  const [stored, setStored] = useState<string[]>([]);
  const [tabs, setTabs] = useState<string[]>([HOME_PATH]);
  const [active, setActive] = useState(HOME_PATH);
  const [contents, setContents] = useState<Record<string, string>>({});
  const [types, setTypes] = useState<Record<string, string>>({});
  const [modified, setModified] = useState<Set<string>>(new Set());
  const [newPath, setNewPath] = useState('ui/new-file.json');
  const [dialog, setDialog] = useState(false);
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const [termOpen, setTermOpen] = useState(true);
  const [termHeight, setTermHeight] = useState(220);
  const [search, setSearch] = useState('');
  const [split, setSplit] = useState(false);
  const [splitPath, setSplitPath] = useState('');
  const [toast, setToast] = useState<string | null>(null);
  const termInput = useRef<HTMLInputElement | null>(null);
  const state = useRef({ contents, types, tabs });
  state.current = { contents, types, tabs };

  const mark = (path: string, on: boolean) => setModified((m) => { const n = new Set(m); if (on) n.add(path); else n.delete(path); return n; });

  const loadList = useCallback(async () => {
    setLoading(true);
    let r: Reply | null = null;
    try { r = await overrides.listOverrideFiles(); } catch { r = null; }
    if (r?.success) setStored(((r.data as { files?: Array<{ path?: string }> })?.files ?? []).map((f) => f.path ?? ''));
    else setToast(failText(r, 'Failed to load files'));
    setLoading(false);
  }, []);

  const openFile = useCallback(async (path: string) => {
    setLoading(true);
    let r: Reply | null = null;
    try { r = await overrides.getOverrideFile(path); } catch { r = null; }
    if (r?.success) {
      const file = (r.data as { file?: { content?: string; contentType?: string } | null })?.file ?? null;
      setActive(path);
      setTabs((t) => (t.includes(path) ? t : [...t, path]));
      setContents((c) => ({ ...c, [path]: file ? file.content ?? '' : SAMPLES[path] ?? '' }));
      setTypes((t) => ({ ...t, [path]: file ? file.contentType ?? contentTypeFor(path) : contentTypeFor(path) }));
      mark(path, false);
    } else setToast(failText(r, 'Failed to load file'));
    setLoading(false);
  }, []);

  useEffect(() => { void loadList().then(() => openFile(HOME_PATH)); }, [loadList, openFile]);

  const save = async (path: string) => {
    const text = state.current.contents[path] ?? '';
    const check = validate(path, text);
    setToast(check.message);
    if (!check.ok) return;
    setSaving(true);
    let r: Reply | null = null;
    try { r = await overrides.upsertOverrideFile({ path, content: text, contentType: state.current.types[path] ?? contentTypeFor(path) }); } catch { r = null; }
    if (r?.success) { setToast('Saved'); mark(path, false); void loadList(); } else setToast(failText(r, 'Save failed'));
    setSaving(false);
  };

  const saveAll = async () => {
    for (const p of state.current.tabs) if (modified.has(p)) await save(p);
  };

  const closeTab = (path: string) => {
    const rest = tabs.filter((t) => t !== path);
    setTabs(rest);
    mark(path, false);
    if (path === active) { if (rest[0]) setActive(rest[0]); else void openFile(HOME_PATH); }
  };

  const remove = async () => {
    setSaving(true);
    let r: Reply | null = null;
    try { r = await overrides.deleteOverrideFile(active); } catch { r = null; }
    if (r?.success) {
      setToast('Deleted override (default will apply)');
      void loadList();
      mark(active, false);
      const rest = tabs.filter((t) => t !== active);
      setTabs(rest);
      void openFile(rest[0] ?? HOME_PATH);
    } else setToast(failText(r, 'Delete failed'));
    setSaving(false);
  };

  const create = () => {
    const path = newFilePath(newPath);
    if (!path) return;
    setDialog(false);
    setActive(path);
    setTabs((t) => (t.includes(path) ? t : [...t, path]));
    setContents((c) => (path in c ? c : { ...c, [path]: SAMPLES[path] ?? '' }));
    setTypes((t) => (path in t ? t : { ...t, [path]: contentTypeFor(path) }));
    mark(path, true);
  };

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const mod = e.ctrlKey || e.metaKey;
      if (mod && e.key.toLowerCase() === 's') { e.preventDefault(); void save(active); }
      if (mod && (e.key === '`' || e.key.toLowerCase() === 'j')) { e.preventDefault(); setTermOpen(true); setTimeout(() => termInput.current?.focus(), 0); }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  });

  useEffect(() => {
    if (split && (!splitPath || splitPath === active)) setSplitPath(tabs.find((t) => t !== active) ?? active);
  }, [split, splitPath, active, tabs]);

  const tree = useMemo(() => buildTree(stored.length ? stored : SAMPLE_PATHS, search), [stored, search]);
  const isStored = stored.includes(active);
  const editorHeight = termOpen ? `calc(100vh - ${430 + termHeight / 4}px)` : 'calc(100vh - 300px)';
  const edit = (path: string) => (v: string) => { setContents((c) => ({ ...c, [path]: v })); mark(path, true); };
  const busy = loading;

  return (
    <Stack spacing={2} sx={{ minWidth: 0 }}>
      <Box>
        <Typography variant="h5" component="h1" fontWeight={700}>Developer Overrides</Typography>
        <Typography color="text.secondary">Per-company config and templates. Changes apply only to your organization.</Typography>
      </Box>
      <Alert severity="info">
        Start by editing <b>ui/theme.json</b>, <b>ui/navigation.json</b>, and <b>ui/dashboard.layout.json</b>. JSON is validated on save.
      </Alert>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} alignItems="stretch">
        <Box sx={{ ...DARK, width: { md: 320 }, flexShrink: 0 }}>
          <Stack direction="row" alignItems="center" sx={{ px: 1, py: 0.5, bgcolor: '#252526' }}>
            <Typography variant="caption" fontWeight={700} sx={{ flexGrow: 1 }}>Files</Typography>
            <Tooltip title="New file"><span><IconButton size="small" aria-label="New file" disabled={busy} sx={{ color: '#d4d4d4' }} onClick={() => { setNewPath('ui/new-file.json'); setDialog(true); }}><NoteAddIcon fontSize="small" /></IconButton></span></Tooltip>
            <Tooltip title="New folder (implicit)"><span><IconButton size="small" aria-label="New folder (implicit)" disabled={busy} sx={{ color: '#d4d4d4' }} onClick={() => { setNewPath('ui/new-folder/new-file.json'); setDialog(true); }}><CreateNewFolderIcon fontSize="small" /></IconButton></span></Tooltip>
            <Tooltip title="Terminal"><span><IconButton size="small" aria-label="Terminal" disabled={busy} sx={{ color: '#d4d4d4' }} onClick={() => setTermOpen((o) => !o)}><TerminalIcon fontSize="small" /></IconButton></span></Tooltip>
            <Button size="small" disabled={busy} onClick={() => void loadList()}>Refresh</Button>
          </Stack>
          <Box sx={{ p: 1 }}>
            <TextField size="small" fullWidth placeholder="Search files..." value={search} onChange={(e) => setSearch(e.target.value)}
              slotProps={{ input: { sx: { color: '#d4d4d4', bgcolor: '#2d2d2d' } } }} />
          </Box>
          <FileTree nodes={tree} selected={active} onSelect={(p) => void openFile(p)} />
        </Box>
        <Box sx={{ ...DARK, flexGrow: 1, minWidth: 0 }}>
          <Stack direction="row" sx={{ bgcolor: '#252526', overflowX: 'auto' }}>
            {tabs.map((t) => (
              <Stack key={t} direction="row" alignItems="center" spacing={0.5} onClick={() => setActive(t)}
                sx={{ px: 1.5, py: 0.75, cursor: 'pointer', borderBottom: t === active ? '2px solid #0AA775' : '2px solid transparent', flexShrink: 0 }}>
                <Typography variant="body2">{lastPiece(t)}</Typography>
                {modified.has(t) && <Box sx={{ width: 7, height: 7, borderRadius: '50%', bgcolor: 'warning.main' }} aria-label="modified" />}
                <IconButton size="small" aria-label={`Close ${lastPiece(t)}`} sx={{ color: '#9d9d9d', p: 0.25 }} onClick={(e) => { e.stopPropagation(); closeTab(t); }}><CloseIcon sx={{ fontSize: 14 }} /></IconButton>
              </Stack>
            ))}
          </Stack>
          <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap sx={{ p: 1 }}>
            <Chip size="small" label={isStored ? 'Override' : 'Not saved yet'} color={isStored ? 'success' : 'default'} />
            <Box sx={{ flexGrow: 1 }} />
            <Button size="small" disabled={busy} onClick={() => { const f = format(active, contents[active] ?? ''); setToast(f.message); if (f.text !== undefined) { edit(active)(f.text); } }}>Format</Button>
            <Button size="small" disabled={busy} onClick={() => setToast(validate(active, contents[active] ?? '').message)}>Validate</Button>
            <Button size="small" variant="contained" disabled={saving || loading} onClick={() => void save(active)}>Save</Button>
            <Button size="small" disabled={saving || loading || tabs.length === 0} onClick={() => void saveAll()}>Save all</Button>
            <Tooltip title="Toggle split editor"><IconButton size="small" sx={{ color: split ? '#0AA775' : '#d4d4d4' }} onClick={() => setSplit((s) => !s)}><SplitIcon fontSize="small" /></IconButton></Tooltip>
            <Button size="small" color="error" disabled={saving || loading || !isStored} onClick={() => void remove()}>Delete override</Button>
          </Stack>
          <Stack direction={{ xs: 'column', lg: 'row' }}>
            <Box sx={{ flex: 1, minWidth: 0 }}>
              <CodeEditor path={active} value={contents[active] ?? ''} onChange={edit(active)} height={editorHeight} />
            </Box>
            {split && splitPath && (
              <Box sx={{ flex: 1, minWidth: 0, borderLeft: { lg: '1px solid #333' } }}>
                <Stack direction="row" sx={{ bgcolor: '#252526', overflowX: 'auto' }}>
                  {tabs.filter((t) => t !== active).map((t) => (
                    <Typography key={t} variant="body2" onClick={() => setSplitPath(t)}
                      sx={{ px: 1.5, py: 0.75, cursor: 'pointer', borderBottom: t === splitPath ? '2px solid #0AA775' : '2px solid transparent' }}>{lastPiece(t)}</Typography>
                  ))}
                </Stack>
                <CodeEditor path={splitPath} value={contents[splitPath] ?? ''} onChange={edit(splitPath)} height={editorHeight} />
                <Typography variant="caption" sx={{ px: 1 }}>Split pane • {types[splitPath] ?? contentTypeFor(splitPath)}</Typography>
              </Box>
            )}
          </Stack>
          <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap sx={{ px: 1, py: 0.5, bgcolor: '#252526' }}>
            <Chip size="small" variant="outlined" sx={{ color: '#d4d4d4' }} label={types[active] ?? contentTypeFor(active)} />
            <Typography variant="caption" noWrap>CodeMirror 6 · one dark workspace</Typography>
            <Typography variant="caption" sx={{ color: '#9d9d9d' }}>Allowed terminal commands: ls, pwd, cat, head, tail, wc</Typography>
          </Stack>
          <Terminal open={termOpen} onToggle={() => setTermOpen((o) => !o)} height={termHeight} onHeight={setTermHeight} inputRef={termInput} />
        </Box>
      </Stack>
      <Dialog open={dialog} onClose={() => setDialog(false)} fullWidth maxWidth="xs">
        <DialogTitle>Create file</DialogTitle>
        <DialogContent>
          <TextField fullWidth autoFocus label="Path" value={newPath} onChange={(e) => setNewPath(e.target.value)} sx={{ mt: 1 }} />
          <Typography variant="caption" color="text.secondary">Use paths like <b>ui/theme.json</b> or <b>templates/email/welcome.hbs</b></Typography>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setDialog(false)}>Cancel</Button>
          <Button variant="contained" onClick={create}>Create</Button>
        </DialogActions>
      </Dialog>
      <Snackbar open={toast !== null} autoHideDuration={3500} onClose={() => setToast(null)} message={toast ?? ''} />
    </Stack>
  );
}
