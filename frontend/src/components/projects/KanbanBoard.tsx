// One board: a column per status, cards dragged between columns with their
// id under the drag type "text/kanban-item". Each column lists its cards in a
// virtualised scroller of its own, so a board of thousands mounts only the
// cards in view. Opening a board draws the first column's cards at once and
// each further column's a frame later, so no single task mounts them all.
import { memo, useCallback, useEffect, useLayoutEffect, useRef, useState, type DragEvent } from 'react';
import { useVirtualizer } from '@tanstack/react-virtual';
import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import Add from '@mui/icons-material/Add';
import { groupCards, type BoardColumn, type Card as BoardCard } from './taskRules';

export const DRAG_TYPE = 'text/kanban-item';

const PRIORITY_BORDER: Record<string, string> = { high: '#ef4444', medium: '#f59e0b', low: '#94a3b8' };
/** A card's usual height with the gap under it, before it is measured. */
const CARD_ESTIMATE = 96;
/** The tallest a column's list grows before it scrolls. */
const LIST_MAX_HEIGHT = '65vh';

interface CardViewProps {
  card: BoardCard;
  dragging: boolean;
  onDragStart: (id: string) => void;
  onDragEnd: () => void;
  onOpen: (id: string) => void;
}

const CardView = memo(function CardView({ card, dragging, onDragStart, onDragEnd, onOpen }: CardViewProps) {
  return (
    <Card
      draggable
      data-testid="kanban-card"
      data-card-id={card.id}
      onDragStart={(e) => {
        e.dataTransfer.setData(DRAG_TYPE, card.id);
        e.dataTransfer.effectAllowed = 'move';
        onDragStart(card.id);
      }}
      onDragEnd={onDragEnd}
      onClick={() => onOpen(card.id)}
      sx={{
        p: 1.25,
        cursor: 'grab',
        opacity: dragging ? 0.5 : 1,
        borderLeft: PRIORITY_BORDER[card.priority] ? `4px solid ${PRIORITY_BORDER[card.priority]}` : undefined,
      }}
    >
      <Typography variant="body2" sx={{ fontWeight: 600 }}>
        {card.title}
      </Typography>
      {card.subtitle && (
        <Typography variant="caption" color="text.secondary" noWrap component="div">
          {card.subtitle}
        </Typography>
      )}
      <Stack direction="row" spacing={1} sx={{ alignItems: 'center', mt: 0.75 }}>
        {card.meta && <Chip size="small" label={card.meta.label} color={card.meta.primary ? 'primary' : 'default'} variant="outlined" />}
        <Box sx={{ flex: 1 }} />
        {card.due && (
          <Typography variant="caption" sx={{ color: card.overdue ? 'error.main' : 'text.secondary', fontWeight: card.overdue ? 700 : 400 }}>
            {card.due}
          </Typography>
        )}
        {card.initial && (
          <Tooltip title="Assignee">
            <Avatar sx={{ width: 22, height: 22, fontSize: 12 }}>{card.initial}</Avatar>
          </Tooltip>
        )}
      </Stack>
    </Card>
  );
});

interface ColumnCardsProps extends Omit<CardViewProps, 'card' | 'dragging'> {
  cards: BoardCard[];
  emptyHint: string;
  dragging: string | null;
}

/** One column's cards: only those in view (and a few either side) are mounted. */
function ColumnCards({ cards, emptyHint, dragging, ...handlers }: ColumnCardsProps) {
  const ref = useRef<HTMLDivElement | null>(null);
  const v = useVirtualizer({
    count: cards.length,
    getScrollElement: () => ref.current,
    estimateSize: () => CARD_ESTIMATE,
    getItemKey: (i) => cards[i].id,
    initialRect: { width: 272, height: 600 },
    overscan: 2,
  });
  if (cards.length === 0) {
    return (
      <Typography variant="body2" color="text.secondary" sx={{ textAlign: 'center', py: 2, minHeight: 48 }}>
        {emptyHint}
      </Typography>
    );
  }
  return (
    <Box ref={ref} data-testid="kanban-column-cards" sx={{ maxHeight: LIST_MAX_HEIGHT, overflowY: 'auto', mx: -0.5, px: 0.5 }}>
      {/* Sizes and offsets that change with every scroll are inline styles, not style rules the page would keep. */}
      <Box sx={{ position: 'relative' }} style={{ height: v.getTotalSize() }}>
        {v.getVirtualItems().map((item) => {
          const card = cards[item.index];
          return (
            <Box
              key={item.key}
              ref={v.measureElement}
              data-index={item.index}
              data-testid="kanban-slot"
              sx={{ position: 'absolute', top: 0, left: 0, right: 0, pb: 1 }}
              style={{ transform: `translateY(${item.start}px)` }}
            >
              <CardView card={card} dragging={dragging === card.id} {...handlers} />
            </Box>
          );
        })}
      </Box>
    </Box>
  );
}

export interface KanbanBoardProps {
  columns: BoardColumn[];
  cards: BoardCard[];
  onMove: (id: string, columnId: string) => Promise<void>;
  onAdd: (columnId: string) => void;
  onOpen: (id: string) => void;
  emptyHint?: string;
}

/**
 * How many columns have their cards drawn: the first at once, then one more
 * a frame, until all are; a board that is already open redraws all at once.
 */
export function useColumnsShown(count: number): number {
  const [shown, setShown] = useState(1);
  useEffect(() => {
    if (shown >= count) return;
    const frame = requestAnimationFrame(() => setShown((s) => s + 1));
    return () => cancelAnimationFrame(frame);
  }, [shown, count]);
  return Math.min(shown, count);
}

export function KanbanBoard({ columns, cards, onMove, onAdd, onOpen, emptyHint = 'Drop cards here' }: KanbanBoardProps) {
  const [dragging, setDragging] = useState<string | null>(null);
  const [over, setOver] = useState<string | null>(null);
  const groups = groupCards(cards, columns);
  const shown = useColumnsShown(columns.length);
  const endDrag = useCallback(() => setDragging(null), []);
  // The page may hand a new function each render; the cards keep one.
  const opened = useRef(onOpen);
  useLayoutEffect(() => {
    opened.current = onOpen;
  });
  const open = useCallback((id: string) => opened.current(id), []);

  const drop = (e: DragEvent, columnId: string) => {
    e.preventDefault();
    setOver(null);
    setDragging(null);
    const id = e.dataTransfer.getData(DRAG_TYPE);
    if (!id) return;
    const card = cards.find((c) => c.id === id);
    if (card && card.status !== columnId) void onMove(id, columnId);
  };

  return (
    <Box sx={{ display: 'flex', gap: 2, overflowX: 'auto', pb: 1, alignItems: 'flex-start' }} data-testid="kanban-board">
      {columns.map((column, index) => {
        const list = groups.get(column.id) ?? [];
        const overLimit = column.wipLimit !== undefined && list.length > column.wipLimit;
        return (
          <Box
            key={column.id}
            data-testid={`kanban-column-${column.id}`}
            onDragOver={(e) => {
              e.preventDefault();
              e.dataTransfer.dropEffect = 'move';
              setOver(column.id);
            }}
            onDragLeave={() => setOver((o) => (o === column.id ? null : o))}
            onDrop={(e) => drop(e, column.id)}
            sx={{
              flex: '0 0 272px',
              borderRadius: 2,
              p: 1.5,
              bgcolor: over === column.id ? 'action.selected' : 'grey.50',
              border: 1,
              borderColor: over === column.id ? 'primary.main' : 'divider',
              borderTop: `4px solid ${column.color}`,
            }}
          >
            <Stack direction="row" spacing={1} sx={{ alignItems: 'center', mb: 1 }}>
              <Typography sx={{ fontWeight: 600, flex: 1 }} noWrap data-testid="kanban-column-label">
                {column.label}
              </Typography>
              {column.wipLimit !== undefined && (
                <Typography variant="caption" sx={{ color: overLimit ? 'warning.dark' : 'text.secondary', fontWeight: overLimit ? 700 : 400 }}>
                  WIP {list.length}/{column.wipLimit}
                </Typography>
              )}
              <Chip size="small" label={list.length} data-testid="kanban-column-count" />
            </Stack>
            {index < shown || list.length === 0 ? (
              <ColumnCards cards={list} emptyHint={emptyHint} dragging={dragging} onDragStart={setDragging} onDragEnd={endDrag} onOpen={open} />
            ) : (
              <Box data-testid="kanban-column-pending" sx={{ height: Math.min(list.length, 5) * CARD_ESTIMATE, maxHeight: LIST_MAX_HEIGHT }} />
            )}
            <Button size="small" startIcon={<Add />} fullWidth sx={{ mt: 1 }} onClick={() => onAdd(column.id)}>
              Add item
            </Button>
          </Box>
        );
      })}
    </Box>
  );
}
