// The terminal panel: a command line with its history and the output of
// the last command (the desktop app runs none).

import { useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import IconButton from '@mui/material/IconButton';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import ExpandLessIcon from '@mui/icons-material/ExpandLess';
import ExpandMoreIcon from '@mui/icons-material/ExpandMore';
import { overrides } from '@/platform/services';
import { clampHeight, pushHistory, terminalOutput } from './devModel';

export function Terminal({ open, onToggle, height, onHeight, inputRef }: {
  open: boolean; onToggle: () => void; height: number; onHeight: (h: number) => void; inputRef: React.RefObject<HTMLInputElement | null>;
}) {
  const [line, setLine] = useState('ls');
  const [output, setOutput] = useState('');
  const [running, setRunning] = useState(false);
  const [history, setHistory] = useState<string[]>([]);
  const [position, setPosition] = useState(-1);
  const drag = useRef<{ y: number; h: number } | null>(null);

  const run = async () => {
    setRunning(true);
    setOutput('');
    setHistory((h) => pushHistory(h, line));
    setPosition(-1);
    try {
      setOutput(terminalOutput(await overrides.runOverrideShellCommand(line)));
    } catch (e) {
      setOutput(typeof e === 'string' && e ? e : 'Command failed');
    } finally {
      setRunning(false);
    }
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Enter') { e.preventDefault(); void run(); }
    if (!history.length) return;
    if (e.key === 'ArrowUp') {
      e.preventDefault();
      const p = Math.min(history.length - 1, position + 1);
      setPosition(p);
      setLine(history[p]);
    } else if (e.key === 'ArrowDown') {
      e.preventDefault();
      const p = position - 1;
      setPosition(Math.max(-1, p));
      setLine(p < 0 ? '' : history[p]);
    }
  };
  const onDown = (e: PointerEvent) => {
    drag.current = { y: e.clientY, h: height };
    (e.target as HTMLElement).setPointerCapture(e.pointerId);
  };
  const onMove = (e: PointerEvent) => {
    if (drag.current) onHeight(clampHeight(drag.current.h + (drag.current.y - e.clientY)));
  };
  return (
    <Box sx={{ bgcolor: '#1a1a1a', color: '#d4d4d4', borderTop: '1px solid #333' }}>
      {open && <Box onPointerDown={onDown} onPointerMove={onMove} onPointerUp={() => { drag.current = null; }}
        sx={{ height: 6, cursor: 'row-resize', '&:hover': { bgcolor: '#0AA775' } }} aria-label="Resize terminal" />}
      <Stack direction="row" alignItems="center" spacing={1} sx={{ px: 1.5, py: 0.5, bgcolor: '#252526' }}>
        <Typography variant="caption" fontWeight={700}>TERMINAL</Typography>
        <Typography variant="caption" sx={{ color: '#9d9d9d', flexGrow: 1 }} noWrap>Ctrl/Cmd+J focus • Enter run • Up/Down history</Typography>
        <Tooltip title={open ? 'Collapse terminal' : 'Expand terminal'}>
          <IconButton size="small" onClick={onToggle} sx={{ color: '#d4d4d4' }} aria-label={open ? 'Collapse terminal' : 'Expand terminal'}>
            {open ? <ExpandMoreIcon fontSize="small" /> : <ExpandLessIcon fontSize="small" />}
          </IconButton>
        </Tooltip>
      </Stack>
      {open && (
        <Box sx={{ p: 1.5 }}>
          <Stack direction="row" spacing={1}>
            <TextField size="small" fullWidth placeholder="ls" value={line} inputRef={inputRef} onChange={(e) => setLine(e.target.value)} onKeyDown={onKey}
              slotProps={{ input: { sx: { fontFamily: 'monospace', color: '#d4d4d4', bgcolor: '#111111' } } }} />
            <Button variant="contained" onClick={() => void run()} disabled={running}>Run</Button>
          </Stack>
          <Box component="pre" sx={{ m: 0, mt: 1, p: 1, height, overflow: 'auto', bgcolor: '#111111', fontFamily: 'monospace', fontSize: 13, whiteSpace: 'pre-wrap' }}>
            {output || 'Run a command to see output...'}
          </Box>
        </Box>
      )}
    </Box>
  );
}
