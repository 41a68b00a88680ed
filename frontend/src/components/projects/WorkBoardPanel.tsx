// The Board tab: the task and project boards with their filters, moves by
// drag and drop, and the column editor whose card moves run before the
// columns are saved.
import { useMemo, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import ViewColumnOutlined from '@mui/icons-material/ViewColumnOutlined';
import { useCurrentModuleAccess } from '@/platform/session/access';
import { migrateProjectStatuses, migrateTaskStatuses, saveWorkBoardConfig, updateProject, updateTask } from '@/platform/services/projects';
import { ColumnEditorDialog } from './ColumnEditorDialog';
import { applyColumnEdits, type ColumnEdits } from './columnEdits';
import { KanbanBoard } from './KanbanBoard';
import { idText, itemCounts, memberName, projectCards, projectId, taskCards, type BoardConfig, type Doc, type TaskMember } from './taskRules';
import { Notify, TabStrip } from '@/kit';

export interface WorkBoardPanelProps {
  projects: Doc[];
  tasks: Doc[];
  members: TaskMember[];
  board: BoardConfig;
  notify: Notify;
  reload: () => Promise<void>;
  onNewTask: (status: string) => void;
  onNewProject: (status: string) => void;
  onOpenTask: (id: string) => void;
  onEditProject: (project: Doc) => void;
}

const failed = (reply: { success?: boolean } | null) => !reply?.success;

export function WorkBoardPanel(props: WorkBoardPanelProps) {
  const { projects, tasks, members, board, notify, reload } = props;
  const [which, setWhich] = useState<'tasks' | 'projects'>('tasks');
  const [project, setProject] = useState('all');
  const [assignee, setAssignee] = useState('all');
  const [editorOpen, setEditorOpen] = useState(false);
  const { isOwner } = useCurrentModuleAccess();

  const shownTasks = useMemo(
    () => tasks.filter((t) => (project === 'all' || idText(t.projectId) === project) && (assignee === 'all' || idText(t.assignedTo) === assignee)),
    [tasks, project, assignee],
  );
  const assignees = useMemo(() => [...new Set(tasks.map((t) => idText(t.assignedTo)).filter((a) => a !== ''))], [tasks]);
  const onTasks = which === 'tasks';
  const columns = onTasks ? board.taskColumns : board.projectColumns;
  const cards = useMemo(
    () => (onTasks ? taskCards(shownTasks, columns, projects, members) : projectCards(projects, columns, tasks)),
    [onTasks, shownTasks, columns, projects, members, tasks],
  );
  const counts = onTasks ? itemCounts(tasks, 'todo') : itemCounts(projects, 'planning');

  const move = async (id: string, status: string) => {
    const reply = await (onTasks ? updateTask(id, { status }) : updateProject(id, { status })).catch(() => null);
    if (failed(reply)) {
      notify('error', onTasks ? 'Could not move task' : 'Could not move project');
      return;
    }
    await reload();
  };

  const saveColumns = async (edits: ColumnEdits) => {
    setEditorOpen(false);
    const outcome = await applyColumnEdits(edits, board, onTasks ? 'taskColumns' : 'projectColumns', {
      migrate: onTasks ? migrateTaskStatuses : migrateProjectStatuses,
      save: saveWorkBoardConfig,
    });
    await reload();
    if (outcome.saved) notify('success', 'Board columns saved');
    else notify('error', outcome.error);
  };

  const open = (id: string) => {
    if (onTasks) props.onOpenTask(id);
    else {
      const p = projects.find((x) => projectId(x) === id);
      if (p) props.onEditProject(p);
    }
  };

  return (
    <Stack spacing={2}>
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} sx={{ justifyContent: 'space-between', alignItems: { sm: 'center' } }}>
        <Box>
          <Typography variant="h6" sx={{ fontWeight: 600 }}>
            Kanban boards
          </Typography>
          <Typography variant="body2" color="text.secondary">
            Drag cards between columns to change their status; configure the columns to match your workflow.
          </Typography>
        </Box>
        {isOwner ? (
          <Button variant="outlined" startIcon={<ViewColumnOutlined />} onClick={() => setEditorOpen(true)}>
            Configure columns
          </Button>
        ) : (
          <Typography variant="body2" color="text.secondary" data-testid="board-owner-only">
            The organisation owner configures the columns.
          </Typography>
        )}
      </Stack>
      <Card variant="outlined">
        <TabStrip value={which} onChange={(v) => setWhich(v)}>
          <Tab value="tasks" label={`Task board (${onTasks ? cards.length : shownTasks.length})`} />
          <Tab value="projects" label={`Project board (${projects.length})`} />
        </TabStrip>
      </Card>
      {onTasks && (
        <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
          <TextField size="small" select label="Project" value={project} onChange={(e) => setProject(e.target.value)} sx={{ minWidth: 200 }}>
            <MenuItem value="all">All projects</MenuItem>
            {projects.map((p) => (
              <MenuItem key={projectId(p)} value={projectId(p)}>
                {typeof p.name === 'string' ? p.name : ''}
              </MenuItem>
            ))}
          </TextField>
          <TextField size="small" select label="Assignee" value={assignee} onChange={(e) => setAssignee(e.target.value)} sx={{ minWidth: 200 }}>
            <MenuItem value="all">Everyone</MenuItem>
            {assignees.map((a) => (
              <MenuItem key={a} value={a}>
                {memberName(members, a)}
              </MenuItem>
            ))}
          </TextField>
        </Stack>
      )}
      <KanbanBoard
        columns={columns}
        cards={cards}
        onMove={move}
        onAdd={onTasks ? props.onNewTask : props.onNewProject}
        onOpen={open}
        emptyHint={onTasks ? 'Drop tasks here or add one below' : 'Drop projects here'}
      />
      <ColumnEditorDialog
        open={editorOpen}
        title={onTasks ? 'Task board columns' : 'Project board columns'}
        columns={columns}
        counts={counts}
        onClose={() => setEditorOpen(false)}
        onSave={(edits) => void saveColumns(edits)}
      />
    </Stack>
  );
}
