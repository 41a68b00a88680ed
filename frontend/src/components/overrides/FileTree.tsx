import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import FolderIcon from '@mui/icons-material/FolderOutlined';
import FileIcon from '@mui/icons-material/InsertDriveFileOutlined';
import type { TreeNode } from './devModel';

export function FileTree({ nodes, selected, onSelect, depth = 0 }: { nodes: TreeNode[]; selected: string; onSelect: (p: string) => void; depth?: number }) {
  return (
    <Box role={depth === 0 ? 'tree' : 'group'}>
      {nodes.map((n) => (
        <Box key={n.path}>
          <Box role="treeitem" aria-selected={n.path === selected} onClick={() => onSelect(n.path)}
            sx={{ display: 'flex', alignItems: 'center', gap: 0.75, pl: 1 + depth * 1.5, py: 0.4, cursor: 'pointer', color: '#d4d4d4',
              bgcolor: n.path === selected ? 'rgba(10,167,117,0.35)' : 'transparent', '&:hover': { bgcolor: 'rgba(255,255,255,0.06)' } }}>
            {n.isFile ? <FileIcon sx={{ fontSize: 16 }} /> : <FolderIcon sx={{ fontSize: 16, color: '#dcb67a' }} />}
            <Typography variant="body2" noWrap>{n.name}</Typography>
          </Box>
          {n.children.length > 0 && <FileTree nodes={n.children} selected={selected} onSelect={onSelect} depth={depth + 1} />}
        </Box>
      ))}
    </Box>
  );
}
